#include "platform/Window.h"

#include "platform/Utf8.h"

float Window::MeasureText(const std::string& a_text, float a_linePx)
{
    // Latin and Cyrillic letters run about half a line wide, Chinese ones a whole line.
    float width = 0;
    for (char32_t c : Utf8::Decode(a_text))
        width += (c >= 0x2E80 ? 0.86f : 0.5f) * a_linePx;
    return width;
}
