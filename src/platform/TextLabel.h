// A rich-text label: "<color=#rgb>", "#rrggbb" and "#rrggbbaa" tags (nested) and "</color>"; all
// other text, angle brackets included, shows as written.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

enum class TextAlign
{
    eLeft,
    eCenter,
    eRight
};

class TextLabel : public ComponentT<TextLabel>
{
public:
    std::string m_text;
    Color m_color;
    float m_fontSize = 1; // line height in world units
    TextAlign m_alignment = TextAlign::eLeft;
    bool m_underline = false;
    Vec2 m_boxSize{10, 2}; // layout box in world units; lines wrap at its width
    std::string m_sortingLayer = "UI";
    int m_sortingOrder = 0;
    // While set, the text takes the height this text would take and its lines start at that
    // block's top: a text revealed letter by letter keeps its place as lines appear.
    std::string m_reservedText;
};
