// The colour tags of text labels: "<color=#rgb>", "<color=#rrggbb>" and "<color=#rrggbbaa>" (nested),
// closed by "</color>". Everything else, angle brackets and half-written tags included, is text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

// A stretch of visible text in one colour.
struct RichTextRun
{
    std::string text;
    Color color;
};

class RichText
{
public:
    // The visible text in runs of one colour, neighbours of equal colour merged. Untagged text takes
    // a_base; a tag's colour keeps a_base's opacity as a factor, so fading a label fades its tags too.
    static std::vector<RichTextRun> Parse(const std::string& a_text, const Color& a_base);
    // "rgb", "rrggbb" or "rrggbbaa" hexadecimal digits (either case); false leaves a_out alone.
    static bool ParseHexColor(std::string_view a_digits, Color& a_out);
};
