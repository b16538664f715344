/*
 * Splits tagged text into coloured runs in one pass, with a stack of the colours now open. Parse
 * looks for a tag at each '<', flushes the plain text before it, then pushes or pops a colour;
 * OpeningTag recognises the tag and ParseHexColor reads its digits. A tag left unclosed colours
 * the text to the end.
 */
#include "platform/RichText.h"

namespace
{
constexpr std::string_view c_open = "<color=#";
constexpr std::string_view c_close = "</color>";
constexpr size_t c_maxDigits = 8;

int HexValue(char a_c)
{
    if (a_c >= '0' && a_c <= '9') return a_c - '0';
    if (a_c >= 'a' && a_c <= 'f') return a_c - 'a' + 10;
    if (a_c >= 'A' && a_c <= 'F') return a_c - 'A' + 10;
    return -1;
}

// Length of a complete opening tag at a_pos with its colour, or 0 when there is none.
size_t OpeningTag(std::string_view a_text, size_t a_pos, Color& a_color)
{
    if (a_text.compare(a_pos, c_open.size(), c_open) != 0) return 0;
    const size_t digits = a_pos + c_open.size();
    size_t end = digits;
    // Stops after nine digits at most, one more than the longest colour, so an overlong number is
    // refused without scanning it all.
    while (end < a_text.size() && end - digits <= c_maxDigits && HexValue(a_text[end]) >= 0)
        ++end;
    if (end >= a_text.size() || a_text[end] != '>') return 0;
    if (!RichText::ParseHexColor(a_text.substr(digits, end - digits), a_color)) return 0;
    return end + 1 - a_pos;
}
} // namespace

bool RichText::ParseHexColor(std::string_view a_digits, Color& a_out)
{
    const size_t n = a_digits.size();
    if (n != 3 && n != 6 && n != 8) return false;
    // Digits are collected here first, so a bad one returns before a_out is touched.
    int v[8] = {};
    for (size_t i = 0; i < n; ++i)
        if ((v[i] = HexValue(a_digits[i])) < 0) return false;
    auto channel = [&](int a_index)
    {
        // "#rgb" repeats each digit: f is ff.
        const int byte = n == 3 ? v[a_index] * 17 : v[a_index * 2] * 16 + v[a_index * 2 + 1];
        return static_cast<float>(byte) / 255.0f;
    };
    a_out = Color(channel(0), channel(1), channel(2), n == 8 ? channel(3) : 1.0f);
    return true;
}

std::vector<RichTextRun> RichText::Parse(const std::string& a_text, const Color& a_base)
{
    std::vector<RichTextRun> runs;
    std::vector<Color> open;
    auto append = [&](std::string_view a_piece)
    {
        // The innermost open colour wins. Adjacent pieces of equal colour join one run, so a tag
        // that changes nothing does not split the text.
        const Color c = open.empty() ? a_base : open.back();
        if (runs.empty() || runs.back().color != c) runs.push_back({"", c});
        runs.back().text += a_piece;
    };

    // Tags are ASCII, so a byte scan never splits a UTF-8 sequence.
    const std::string_view text = a_text;
    size_t plainFrom = 0;
    for (size_t i = 0; i < text.size();)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        Color tag;
        size_t length = OpeningTag(text, i, tag);
        const bool closing = length == 0 && text.compare(i, c_close.size(), c_close) == 0;
        if (closing) length = c_close.size();
        // Not a tag: plainFrom stays where it is, so this '<' goes out with the surrounding text.
        if (length == 0)
        {
            ++i;
            continue;
        }
        if (i > plainFrom) append(text.substr(plainFrom, i - plainFrom));
        // A tag's opacity is multiplied by the base's, not by that of an enclosing tag: alpha 80
        // is 128/255, about 0.5, and over a base of 0.5 gives about 0.25.
        if (closing)
        {
            // A stray closing tag closes nothing and stays hidden.
            if (!open.empty()) open.pop_back();
        }
        else
            open.push_back({tag.r, tag.g, tag.b, tag.a * a_base.a});
        i += length;
        plainFrom = i;
    }
    if (plainFrom < text.size()) append(text.substr(plainFrom));
    return runs;
}
