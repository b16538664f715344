// Colour tags of text labels: what shows, in which colour.
#include "platform/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Three different channel values, so that a mixed-up channel would show.
constexpr Color c_base{0.25f, 0.5f, 0.75f, 1};
constexpr Color c_red{1, 0, 0, 1};
constexpr Color c_green{0, 1, 0, 1};
// Hex aa is 10 * 16 + 10 = 170.
constexpr Color c_darkGreen{0, 170 / 255.0f, 0, 1};

struct Case
{
    const char* name;
    std::string text;
    std::vector<RichTextRun> want;
};

// The tolerance lets the two sides round differently, yet is far smaller than one colour step of
// 1/255, about 0.004.
void ExpectColor(const Color& a_got, const Color& a_want, const std::string& a_where)
{
    EXPECT_NEAR(a_got.r, a_want.r, 1e-5f) << a_where;
    EXPECT_NEAR(a_got.g, a_want.g, 1e-5f) << a_where;
    EXPECT_NEAR(a_got.b, a_want.b, 1e-5f) << a_where;
    EXPECT_NEAR(a_got.a, a_want.a, 1e-5f) << a_where;
}

void ExpectRuns(const std::vector<RichTextRun>& a_got, const std::vector<RichTextRun>& a_want,
                const std::string& a_where)
{
    // The assertion leaves this helper only, which keeps the loop inside both vectors; the calling
    // test goes on with its next case.
    ASSERT_EQ(a_got.size(), a_want.size()) << a_where;
    for (size_t i = 0; i < a_got.size(); ++i)
    {
        EXPECT_EQ(a_got[i].text, a_want[i].text) << a_where << ", run " << i;
        ExpectColor(a_got[i].color, a_want[i].color, a_where + ", run " + std::to_string(i));
    }
}
} // namespace

TEST(RichText, ParsesTagsAndShowsEverythingElseAsWritten)
{
    // A tag counts only when it is exactly <color=#, then 3, 6 or 8 hex digits, then >; anything
    // else stays in the text. Colours nest: closing the inner tag brings back the outer colour, or
    // the base colour when none is open. A stray closing tag is swallowed, even after an opening
    // tag that was refused, as in the named colour case. Runs merge when their colours are equal,
    // however they were written: #f00 and #ff0000 give one run.
    const Case cases[] = {
        {"plain", "Day 12", {{"Day 12", c_base}}},
        {"empty", "", {}},
        {"three digits", "<color=#f00>red</color> rest", {{"red", c_red}, {" rest", c_base}}},
        {"six digits", "<color=#00aa00>5</color>", {{"5", c_darkGreen}}},
        {"upper-case digits", "<color=#00AA00>5</color>", {{"5", c_darkGreen}}},
        {"opacity", "<color=#ff000080>half</color>", {{"half", {1, 0, 0, 128 / 255.0f}}}},
        {"nested",
         "<color=#f00>a<color=#0f0>b</color>c</color>d",
         {{"a", c_red}, {"b", c_green}, {"c", c_red}, {"d", c_base}}},
        {"equal neighbours merge", "<color=#f00>a</color><color=#ff0000>b</color>", {{"ab", c_red}}},
        {"never closed", "x<color=#f00>y", {{"x", c_base}, {"y", c_red}}},
        {"stray closing tag", "a</color>b</color>", {{"ab", c_base}}},
        {"stray close leaves the open tag alone", "</color><color=#f00>a", {{"a", c_red}}},
        {"other tags", "<b>bold</b> <i>", {{"<b>bold</b> <i>", c_base}}},
        {"empty slot", "<empty slot>", {{"<empty slot>", c_base}}},
        {"named colour", "<color=red>x</color>", {{"<color=red>x", c_base}}},
        {"four digits", "<color=#ff00>x", {{"<color=#ff00>x", c_base}}},
        {"nine digits", "<color=#ff00ff00f>x", {{"<color=#ff00ff00f>x", c_base}}},
        {"not hex", "<color=#ggg>x", {{"<color=#ggg>x", c_base}}},
        {"space inside", "<color=#f00 >x", {{"<color=#f00 >x", c_base}}},
        {"bracket before a tag", "<<color=#f00>x", {{"<", c_base}, {"x", c_red}}},
        {"broken tag then a good one", "<color=#f0 <color=#0f0>x", {{"<color=#f0 ", c_base}, {"x", c_green}}},
        {"utf-8 intact",
         "Привет <color=#0f0>世界</color>!",
         {{"Привет ", c_base}, {"世界", c_green}, {"!", c_base}}},
        {"line breaks stay", "a\n<color=#f00>b\nc</color>", {{"a\n", c_base}, {"b\nc", c_red}}},
    };
    for (const Case& c : cases)
        ExpectRuns(RichText::Parse(c.text, c_base), c.want, c.name);
}

// A text revealed letter by letter ends in half a tag on many frames.
TEST(RichText, HalfWrittenTagAtTheEndNeverHidesWhatPrecedesIt)
{
    // Until its closing bracket arrives a tag is plain text, and with the bracket it vanishes from
    // the label. A complete tag with nothing behind it adds no empty run, and half a closing tag
    // still takes the colour that is open.
    const Case cases[] = {
        {"opening bracket", "Day <", {{"Day <", c_base}}},
        {"half the name", "Day <col", {{"Day <col", c_base}}},
        {"half the digits", "Day <color=#00aa", {{"Day <color=#00aa", c_base}}},
        {"all digits, no bracket", "Day <color=#00aa00", {{"Day <color=#00aa00", c_base}}},
        {"complete tag, nothing after", "Day <color=#00aa00>", {{"Day ", c_base}}},
        {"first letter inside", "Day <color=#00aa00>5", {{"Day ", c_base}, {"5", c_darkGreen}}},
        {"half the closing tag", "Day <color=#00aa00>5</col", {{"Day ", c_base}, {"5</col", c_darkGreen}}},
        {"after the closing tag",
         "Day <color=#00aa00>5</color> o",
         {{"Day ", c_base}, {"5", c_darkGreen}, {" o", c_base}}},
    };
    for (const Case& c : cases)
        ExpectRuns(RichText::Parse(c.text, c_base), c.want, c.name);
}

TEST(RichText, TagColoursKeepTheLabelsOpacity)
{
    const Color fading{0.25f, 0.5f, 0.75f, 0.5f};
    // A tag replaces red, green and blue, but its opacity is multiplied by the label's. #f00
    // counts as fully opaque and keeps 0.5; the 80 of the second tag is 128, giving 0.5 * 128 /
    // 255, about 0.25. So a label that fades out takes its coloured words along.
    ExpectRuns(RichText::Parse("a<color=#f00>b<color=#00ff0080>c", fading),
               {{"a", fading}, {"b", {1, 0, 0, 0.5f}}, {"c", {0, 1, 0, 0.5f * 128 / 255.0f}}},
               "fading label");
}

TEST(RichText, HexColourDigits)
{
    struct HexCase
    {
        const char* digits;
        bool ok;
        Color want;
    };
    // In the short form each digit is doubled: 08f is read as 00, 88 and ff, and hex 88 is 136.
    // Eight digits end with the opacity. Other lengths are refused, and so is a leading #, which
    // belongs to the tag and not to the digits.
    const HexCase cases[] = {
        {"fff", true, {1, 1, 1, 1}},
        {"08f", true, {0, 136 / 255.0f, 1, 1}},
        {"102030", true, {16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1}},
        {"AbCdEf00", true, {171 / 255.0f, 205 / 255.0f, 239 / 255.0f, 0}},
        {"", false, {}},
        {"ff", false, {}},
        {"ffff", false, {}},
        {"fffffff", false, {}},
        {"#fff", false, {}},
        {"12g", false, {}},
    };
    for (const HexCase& c : cases)
    {
        // A refused text must leave the output as it was; this start value matches none of the
        // wanted colours, so any write would be seen.
        const Color untouched{0.1f, 0.2f, 0.3f, 0.4f};
        Color got = untouched;
        EXPECT_EQ(RichText::ParseHexColor(c.digits, got), c.ok) << c.digits;
        ExpectColor(got, c.ok ? c.want : untouched, c.digits);
    }
}
