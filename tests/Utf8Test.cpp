/*
 * Pins down how the Utf8 helpers treat text byte by byte, broken input included. Decode, Length
 * and IsValid are run over the same byte strings, so they have to agree on where a character
 * starts and ends. Encode is checked at its boundaries and then against Decode for the whole code
 * point range. Prefix and Split are held to the same view of characters: a cut or a split leaves
 * multi-byte sequences in one piece.
 */
#include <gtest/gtest.h>

#include "platform/Utf8.h"

namespace
{
constexpr char32_t c_bad = Utf8::c_replacement;

struct DecodeCase
{
    const char* name;
    std::string bytes;
    std::u32string codePoints;
    // Kept apart from the decoded text, which cannot tell the two cases apart: the bytes EF BF BD
    // are valid and decode to the same U+FFFD that marks a broken sequence.
    bool valid;
};

TEST(Utf8Test, DecodesValidAndInvalidSequences)
{
    // One replacement covers the longest start of a possible sequence. E2 82 before "z" could have
    // gone on, so both bytes give one. In E0 80 AF the 80 may not follow E0, so the lead is given
    // up alone and each of the three bytes gives its own. The NUL case passes a length, or the
    // literal would end at the NUL.
    const DecodeCase cases[] = {
        {"empty", "", U"", true},
        {"ascii", "abc", U"abc", true},
        {"embedded NUL", std::string("a\0b", 3), std::u32string(U"a\0b", 3), true},
        {"two bytes", "\xC3\xA9", U"\u00E9", true},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC", true},
        {"four bytes", "\xF0\x9D\x84\x9E", U"\U0001D11E", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
        {"encoded replacement char", "\xEF\xBF\xBD", U"\uFFFD", true},
        {"lone continuation", "a\x80z", {U'a', c_bad, U'z'}, false},
        {"bytes never used", "\xFE\xFF", {c_bad, c_bad}, false},
        {"lead above range", "\xF5\x80", {c_bad, c_bad}, false},
        {"overlong two bytes", "\xC0\xAF", {c_bad, c_bad}, false},
        {"overlong three bytes", "\xE0\x80\xAF", {c_bad, c_bad, c_bad}, false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {c_bad, c_bad, c_bad, c_bad}, false},
        {"surrogate", "\xED\xA0\x80", {c_bad, c_bad, c_bad}, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {c_bad, c_bad, c_bad, c_bad}, false},
        {"truncated at end", "a\xE2\x82", {U'a', c_bad}, false},
        {"truncated four bytes at end", "\xF0\x9D\x84", {c_bad}, false},
        {"truncated before ascii", "\xE2\x82z", {c_bad, U'z'}, false},
        {"truncated before a new lead", "\xC3\xE2\x82\xAC", {c_bad, U'\u20AC'}, false},
    };
    for (const DecodeCase& c : cases)
    {
        EXPECT_EQ(Utf8::Decode(c.bytes), c.codePoints) << c.name;
        // Replacements count as characters, so the length always matches what Decode returns, even
        // for broken bytes.
        EXPECT_EQ(Utf8::Length(c.bytes), c.codePoints.size()) << c.name;
        EXPECT_EQ(Utf8::IsValid(c.bytes), c.valid) << c.name;
    }
}

TEST(Utf8Test, EncodesCodePoints)
{
    // The pairs 7F/80, 7FF/800 and FFFF/10000 sit on both sides of the points where the encoding
    // grows by a byte. Surrogates and values above 10FFFF have no encoding and come out as U+FFFD.
    const std::pair<char32_t, std::string> cases[] = {
        {0, std::string(1, '\0')},
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const auto& [cp, bytes] : cases)
        EXPECT_EQ(Utf8::Encode(cp), bytes) << std::hex << static_cast<uint32_t>(cp);
}

TEST(Utf8Test, EveryCodePointRoundTrips)
{
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp)
    {
        // Jumps over the surrogates D800 to DFFF: Encode turns them into U+FFFD, so they cannot
        // round-trip.
        if (cp == 0xD800) cp = 0xE000;
        const std::string bytes = Utf8::Encode(cp);
        ASSERT_TRUE(Utf8::IsValid(bytes)) << std::hex << static_cast<uint32_t>(cp);
        ASSERT_EQ(Utf8::Decode(bytes), std::u32string(1, cp)) << std::hex << static_cast<uint32_t>(cp);
    }
}

TEST(Utf8Test, CutTextDecodesWholeCharactersAndOneReplacement)
{
    // Every cut of a mixed text: the whole characters before the cut, then one U+FFFD when the
    // cut falls inside a sequence.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";
    // Byte offsets where the characters of 1, 2, 3 and 4 bytes begin, closed by the text's size,
    // 10.
    const size_t starts[] = {0, 1, 3, 6, 10};
    const std::u32string chars = U"a\u00E9\u20AC\U0001D11E";
    for (size_t cut = 0; cut <= text.size(); ++cut)
    {
        size_t whole = 0;
        // Finds the last start not beyond the cut. For cut 5 that is offset 3, so two characters
        // are whole; 5 is not a start, so one replacement follows for the bytes E2 82.
        while (whole + 1 < std::size(starts) && starts[whole + 1] <= cut)
            ++whole;
        std::u32string expected = chars.substr(0, whole);
        if (cut != starts[whole]) expected += c_bad;
        EXPECT_EQ(Utf8::Decode(text.substr(0, cut)), expected) << "cut at " << cut;
    }
}

TEST(Utf8Test, PrefixNeverCutsASequence)
{
    // The count is in characters, not bytes: two characters of "héllo" take three bytes. A count
    // past the end gives the whole text.
    const std::tuple<std::string, size_t, std::string> cases[] = {
        {"abc", 0, ""},
        {"abc", 2, "ab"},
        {"abc", 10, "abc"},
        {"h\xC3\xA9llo", 2, "h\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"},
        {"\xF0\x9D\x84\x9Ex", 1, "\xF0\x9D\x84\x9E"},
        // A broken sequence is one character and stays whole.
        {"\xE2\x82z", 1, "\xE2\x82"},
        {"a\xE2\x82", 2, "a\xE2\x82"},
        {"\xFF\xFFz", 2, "\xFF\xFF"},
    };
    for (const auto& [text, count, prefix] : cases)
        EXPECT_EQ(Utf8::Prefix(text, count), prefix) << "first " << count << " of \"" << text << "\"";
}

TEST(Utf8Test, LowerCasesAsciiOnly)
{
    EXPECT_EQ(Utf8::ToLowerAscii("Hello WORLD 123"), "hello world 123");
    // The neighbours of both letter ranges stay as they are.
    EXPECT_EQ(Utf8::ToLowerAscii("@AZ[`az{"), "@az[`az{");
    // Non-ASCII letters, even upper-case ones, pass unchanged byte for byte.
    EXPECT_EQ(Utf8::ToLowerAscii("\xC3\x84\xC3\x96 \xD0\x92 \xC4\xB0"), "\xC3\x84\xC3\x96 \xD0\x92 \xC4\xB0");
}

TEST(Utf8Test, SplitKeepsEmptyPieces)
{
    using Pieces = std::vector<std::string>;
    // There is one piece more than there are delimiters, so an empty text gives one empty piece.
    // An ASCII delimiter cannot match inside a multi-byte character, whose bytes are all 0x80 or
    // above.
    const std::tuple<std::string, char, Pieces> cases[] = {
        {"", ',', {""}},
        {"a", ',', {"a"}},
        {",", ',', {"", ""}},
        {"a,,b,", ',', {"a", "", "b", ""}},
        {"{1}{2}", '{', {"", "1}", "2}"}},
        {"\xC3\xA9|\xC3\xBC", '|', {"\xC3\xA9", "\xC3\xBC"}},
    };
    for (const auto& [text, delimiter, pieces] : cases)
        EXPECT_EQ(Utf8::Split(text, delimiter), pieces) << "\"" << text << "\" by '" << delimiter << "'";
}
} // namespace
