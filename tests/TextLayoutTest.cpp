// Line breaking of label texts, measured in characters (one unit each) so no font is needed.
#include "platform/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Utf8.h"

namespace
{
constexpr Color c_base{1, 1, 1, 1};
constexpr Color c_red{1, 0, 0, 1};

// The measure handed to Wrap: one unit per code point, not per byte, so a Chinese or Cyrillic
// character counts one like a Latin letter and a width of 7 means seven characters.
float CountChars(const std::string& a_text)
{
    return static_cast<float>(Utf8::Length(a_text));
}

// Joins the runs of each line, so colours and widths drop out of the comparison; a line without
// runs still gives an empty string.
std::vector<std::string> LinesOf(const std::vector<TextLine>& a_lines)
{
    std::vector<std::string> out;
    for (const TextLine& line : a_lines)
    {
        std::string text;
        for (const RichTextRun& p : line.pieces)
            text += p.text;
        out.push_back(text);
    }
    return out;
}
} // namespace

TEST(TextLayout, BreaksAtNewlinesAndWrapsToTheBox)
{
    struct Case
    {
        const char* name;
        std::string text;
        float width;
        std::vector<std::string> want;
    };
    // "aaa bbb ccc" at 7: two words take exactly 7 and the third would make 11, so it moves down
    // and the space before it is dropped. "中文测试。文字" at 4: four characters would fit, but the stop
    // would then open the next line, so 试 goes down with it. At 0.5 nothing fits, yet a line still
    // takes one character.
    const Case cases[] = {
        {"no box: newlines only", "aaa bbb ccc\nd", 0, {"aaa bbb ccc", "d"}},
        {"fits exactly", "aaa bbb", 7, {"aaa bbb"}},
        {"wraps at a space", "aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        {"spaces at the wrap go", "aaa    bbb", 4, {"aaa", "bbb"}},
        {"paragraph indent stays", "  ab\n  cd", 10, {"  ab", "  cd"}},
        {"a long word is cut", "abcdefgh", 3, {"abc", "def", "gh"}},
        {"long word after a short one", "ab cdefgh", 4, {"ab", "cdef", "gh"}},
        {"chinese breaks anywhere", "中文测试文字", 4, {"中文测试", "文字"}},
        {"chinese after latin", "go 中文测试", 5, {"go 中文", "测试"}},
        {"cyrillic words", "Привет мир", 7, {"Привет", "мир"}},
        {"empty text", "", 5, {""}},
        {"trailing newline", "ab\n", 5, {"ab", ""}},
        {"blank line kept", "a\n\nb", 5, {"a", "", "b"}},
        {"narrower than a character", "abc", 0.5f, {"a", "b", "c"}},
        {"a full stop never opens a line", "中文测试。文字", 4, {"中文测", "试。文字"}},
        {"nor a comma or a closing bracket", "中文测（试），字", 4, {"中文测", "（试），", "字"}},
        {"an opening bracket never ends one", "中文测「试」", 4, {"中文测", "「试」"}},
        {"latin marks after chinese too", "中文测试!", 4, {"中文测", "试!"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOf(TextLayout::Wrap({{c.text, c_base}}, c.width, CountChars)), c.want) << c.name;
}

TEST(TextLayout, ColoursSurviveWrappingAndWordsStayWhole)
{
    // "5%" is one word even though its colour changes inside.
    const auto lines = TextLayout::Wrap({{"ab 5", c_base}, {"%", c_red}, {" cd", c_base}}, 3, CountChars);
    // "ab 5" is 4 wide and the box 3, so the break falls at the space and both runs of "5%" meet
    // on one line. The checks below index into these lines, hence ASSERT.
    ASSERT_EQ(LinesOf(lines), (std::vector<std::string>{"ab", "5%", "cd"}));
    ASSERT_EQ(lines[1].pieces.size(), 2u);
    EXPECT_EQ(lines[1].pieces[0].color, c_base);
    EXPECT_EQ(lines[1].pieces[1].color, c_red);
    EXPECT_EQ(lines[2].pieces[0].color, c_base);
}

TEST(TextLayout, LineWidthsAreMeasuredWithoutDroppedSpaces)
{
    // "aaa bb" fills the 6 units; counted in, the three spaces dropped after it would make the
    // first width 9.
    const auto lines = TextLayout::Wrap({{"aaa bb   cccc", c_base}}, 6, CountChars);
    ASSERT_EQ(LinesOf(lines), (std::vector<std::string>{"aaa bb", "cccc"}));
    EXPECT_FLOAT_EQ(lines[0].width, 6);
    EXPECT_FLOAT_EQ(lines[1].width, 4);
}

TEST(TextLayout, ChineseCharactersBreakAnywhereOthersDoNot)
{
    // The full stop and the comma count too, though the wrapping cases above keep them from
    // opening a line: this answer alone does not settle a break.
    for (char32_t cp : std::u32string(U"中文字　。，ー"))
        EXPECT_TRUE(TextLayout::IsBreakAnywhere(cp)) << static_cast<unsigned>(cp);
    for (char32_t cp : std::u32string(U"aZ9Жж-!é"))
        EXPECT_FALSE(TextLayout::IsBreakAnywhere(cp)) << static_cast<unsigned>(cp);
}

// A slot caption breaks between its parts, never between "Day" and its number; a number after a
// comma or a colon may still open the next line.
TEST(TextLayout, ANumberStaysWithTheWordBeforeIt)
{
    struct Case
    {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // "Kampf am Tag" is 12 wide and would fit in 14, but with its number it is 15, so "Tag" moves
    // down too. "Kills: 12" is 9 wide at 7 and may split, because a colon stands between.
    const Case cases[] = {
        {"12.05.2026  -  Day 4", 18, {"12.05.2026  -", "Day 4"}},
        {"Kampf am Tag 12", 14, {"Kampf am", "Tag 12"}},
        {"Tag 3, 2 Soldaten", 10, {"Tag 3, 2", "Soldaten"}},
        {"Kills: 12", 7, {"Kills:", "12"}},
        {"День 7", 5, {"День", "7"}}, // the pair is wider than a line: broken between them after all
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOf(TextLayout::Wrap({{c.text, c_base}}, c.width, CountChars)), c.lines) << c.text;
}
