// Breaks coloured text into lines: at "\n", and at spaces or between Chinese characters when a line
// would pass the box width, never between a word and the number after it ("Day 4"). Measuring is
// the caller's, so this needs no fonts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/RichText.h"

struct TextLine
{
    std::vector<RichTextRun> pieces; // neighbours differ in colour
    float width = 0;
};

class TextLayout
{
public:
    // Width of a text in the caller's units (pixels).
    using Measure = std::function<float(const std::string&)>;

    // With a_maxWidth <= 0 only "\n" breaks. A word wider than the box is cut between characters.
    // Spaces where a line wraps are dropped; those that open a paragraph stay.
    static std::vector<TextLine> Wrap(const std::vector<RichTextRun>& a_runs, float a_maxWidth,
                                      const Measure& a_measure);
    // Characters a line may break before and after without a space (CJK scripts).
    static bool IsBreakAnywhere(char32_t a_codePoint);
};
