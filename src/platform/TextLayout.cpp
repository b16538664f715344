/*
 * Wraps coloured text in three passes: the runs are cut into word, space and newline tokens, a
 * number is merged into the word before it, and a line builder places the tokens greedily from
 * left to right. Colours travel with the text through all three, since tokens and lines both hold
 * runs in which neighbours of equal colour are merged. The builder keeps the current line and the
 * spaces not yet placed, and its closing call must come last because it gives the lines away.
 */
#include "platform/TextLayout.h"

#include "platform/Utf8.h"

#include <string_view>

namespace
{
// Space, tab and "\n" have their own kinds; any other character, a no-break space included, counts
// as part of a word.
enum class TokenKind
{
    eWord,
    eSpace,
    eNewline
};

// A word may change colour inside ("<color=#f00>5</color>%"), so it keeps its runs.
struct Token
{
    // Word and space tokens have at least one run, newline tokens have none, so check the kind
    // before reading a first or last run.
    TokenKind kind;
    std::vector<RichTextRun> runs;
};

// Extends the last run when the colour is the same, which keeps the rule that neighbouring runs
// differ in colour.
void AppendRun(std::vector<RichTextRun>& a_runs, const std::string& a_text, const Color& a_color)
{
    if (a_runs.empty() || a_runs.back().color != a_color)
        a_runs.push_back({a_text, a_color});
    else
        a_runs.back().text += a_text;
}

// Marks that close a phrase never open a line, and brackets that open one never end a line: in
// Chinese text, where every character is a place to break, they stay with their neighbour.
constexpr std::u32string_view c_noLineStart =
    U"。，、．！？；：）」』】〉》…%,.!?;:)]}\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F";
constexpr std::u32string_view c_noLineEnd = U"（「『【〈《\uFF08";

// Adds one character at a time, either to the last token or to a new one. "你好。" gives "你" and
// "好。": each Chinese character starts a token, but the full stop may not open a line and so joins
// the word before it.
std::vector<Token> Tokenise(const std::vector<RichTextRun>& a_runs)
{
    std::vector<Token> tokens;
    bool open = false; // the last token may still grow
    bool glue = false; // the last token ends in an opening bracket: what follows joins it
    for (const RichTextRun& run : a_runs)
        for (char32_t cp : Utf8::Decode(run.text))
        {
            const TokenKind kind = cp == '\n'                  ? TokenKind::eNewline
                                   : (cp == ' ' || cp == '\t') ? TokenKind::eSpace
                                                               : TokenKind::eWord;
            const bool alone = kind == TokenKind::eNewline || TextLayout::IsBreakAnywhere(cp);
            const bool afterWord = !tokens.empty() && tokens.back().kind == TokenKind::eWord;
            // Joining overrules the break that a Chinese character would otherwise bring, but
            // needs a word before it: a closing mark after a space starts its own token.
            const bool joins = kind == TokenKind::eWord && afterWord &&
                               (glue || c_noLineStart.find(cp) != std::u32string_view::npos);
            // An empty list has open == false, so the test stops before tokens.back() is reached.
            if (!joins && (!open || alone || tokens.back().kind != kind)) tokens.push_back({kind, {}});
            if (kind != TokenKind::eNewline) AppendRun(tokens.back().runs, Utf8::Encode(cp), run.color);
            glue = kind == TokenKind::eWord && c_noLineEnd.find(cp) != std::u32string_view::npos;
            // A Chinese character closes its token, so a Latin letter after it starts a new one;
            // an opening bracket leaves it open for what follows.
            open = !alone || glue;
        }
    return tokens;
}

// Needs a token with runs, so not a newline.
char32_t FirstChar(const Token& a_token)
{
    const std::u32string text = Utf8::Decode(a_token.runs.front().text);
    return text.empty() ? 0 : text.front();
}

char32_t LastChar(const Token& a_token)
{
    const std::u32string text = Utf8::Decode(a_token.runs.back().text);
    return text.empty() ? 0 : text.back();
}

// Latin letters and the scripts below U+2000, without the signs × (U+D7) and ÷ (U+F7). Chinese
// characters lie above that range, so a number after one may still move to the next line.
bool IsLetter(char32_t a_cp)
{
    return (a_cp >= 'A' && a_cp <= 'Z') || (a_cp >= 'a' && a_cp <= 'z') ||
           (a_cp >= 0xC0 && a_cp != 0xD7 && a_cp != 0xF7 && a_cp < 0x2000 &&
            !TextLayout::IsBreakAnywhere(a_cp));
}

float TokenWidth(const Token& a_token, const TextLayout::Measure& a_measure)
{
    float w = 0;
    for (const RichTextRun& r : a_token.runs)
        w += a_measure(r.text);
    return w;
}

// A number stays on the line of the word it follows ("Day 4", "Tag 4"): the space between them
// is no place to break, as long as the pair fits a line at all.
std::vector<Token> KeepNumbersWithTheirWords(std::vector<Token> a_tokens, float a_maxWidth,
                                             const TextLayout::Measure& a_measure)
{
    // Without a width limit no line wraps at a space, so there is nothing to hold together.
    if (a_maxWidth <= 0) return a_tokens;
    std::vector<Token> out;
    for (size_t i = 0; i < a_tokens.size(); ++i)
    {
        // The order of the tests matters: the kinds are checked before LastChar and FirstChar,
        // which would read a missing run on a newline token.
        bool glue = i + 1 < a_tokens.size() && !out.empty() && a_tokens[i].kind == TokenKind::eSpace &&
                    out.back().kind == TokenKind::eWord && a_tokens[i + 1].kind == TokenKind::eWord &&
                    IsLetter(LastChar(out.back())) && FirstChar(a_tokens[i + 1]) >= '0' &&
                    FirstChar(a_tokens[i + 1]) <= '9';
        if (glue)
        {
            // With 10 units per character and a box of 60, "Day 4" takes 30 + 10 + 10 = 50 and
            // becomes one token; in a box of 40 the three tokens stay apart and may wrap.
            const float width = TokenWidth(out.back(), a_measure) + TokenWidth(a_tokens[i], a_measure) +
                                TokenWidth(a_tokens[i + 1], a_measure);
            glue = width <= a_maxWidth;
        }
        if (!glue)
        {
            out.push_back(std::move(a_tokens[i]));
            continue;
        }
        for (const Token* t : {&a_tokens[i], &a_tokens[i + 1]})
            for (const RichTextRun& r : t->runs)
                AppendRun(out.back().runs, r.text, r.color);
        // The number was merged along with the space, so the loop skips it too.
        ++i;
    }
    return out;
}

// Fills one line at a time. m_width covers what is placed on the line; held-back spaces are
// counted apart in m_spacesWidth until a word brings them in.
class LineBuilder
{
public:
    LineBuilder(float a_maxWidth, const TextLayout::Measure& a_measure)
        : m_maxWidth(a_maxWidth), m_measure(a_measure)
    {
    }

    void Add(const Token& a_token)
    {
        if (a_token.kind == TokenKind::eNewline)
        {
            Break();
            return;
        }
        const float width = Width(a_token.runs);
        if (a_token.kind == TokenKind::eSpace)
        {
            // Held back: a space only shows when a word follows it on the same line.
            for (const RichTextRun& r : a_token.runs)
                AppendRun(m_spaces, r.text, r.color);
            m_spacesWidth += width;
            return;
        }
        // With 10 units per character and a box of 50, "ab cd ef" puts "ab cd" on the first line
        // (20 + 10 + 20 = 50); " ef" would need 30 more, so "ef" opens the second line without its
        // space.
        if (Fits(m_spacesWidth + width))
        {
            Place(a_token.runs, width);
            return;
        }
        // An empty line is not broken: leading spaces that leave no room for the first word are
        // dropped instead of leaving a blank line above it.
        if (!m_line.pieces.empty()) Break();
        m_spaces.clear();
        m_spacesWidth = 0;
        if (Fits(width))
            Place(a_token.runs, width);
        else
            PlaceByCharacter(a_token.runs);
    }

    std::vector<TextLine> Finish()
    {
        // Closes the last line even when it is empty: empty input gives one empty line, and "a\n"
        // gives "a" and an empty one.
        Break();
        for (TextLine& line : m_lines)
        {
            // Measured whole: a run drawn in one piece is what the alignment must fit.
            line.width = 0;
            for (const RichTextRun& p : line.pieces)
                line.width += m_measure(p.text);
        }
        return std::move(m_lines);
    }

private:
    float Width(const std::vector<RichTextRun>& a_runs) const
    {
        float w = 0;
        for (const RichTextRun& r : a_runs)
            w += m_measure(r.text);
        return w;
    }
    // A limit of zero or less means no limit; a line that fills the box exactly still fits.
    bool Fits(float a_extra) const { return m_maxWidth <= 0 || m_width + a_extra <= m_maxWidth; }

    void Place(const std::vector<RichTextRun>& a_runs, float a_width)
    {
        for (const RichTextRun& r : m_spaces)
            AppendRun(m_line.pieces, r.text, r.color);
        for (const RichTextRun& r : a_runs)
            AppendRun(m_line.pieces, r.text, r.color);
        m_width += m_spacesWidth + a_width;
        m_spaces.clear();
        m_spacesWidth = 0;
    }

    // Add has cleared the held-back spaces by now, so Place adds nothing but the character itself.
    void PlaceByCharacter(const std::vector<RichTextRun>& a_runs)
    {
        for (const RichTextRun& r : a_runs)
            for (char32_t cp : Utf8::Decode(r.text))
            {
                const std::vector<RichTextRun> one{{Utf8::Encode(cp), r.color}};
                const float w = Width(one);
                // At least one character per line, or a too-narrow box would never end.
                if (!m_line.pieces.empty() && !Fits(w)) Break();
                Place(one, w);
            }
    }

    // Spaces still held back are dropped here, so no line ends in blanks, whether it wrapped or
    // met a "\n".
    void Break()
    {
        m_lines.push_back(std::move(m_line));
        m_line = {};
        m_width = 0;
        m_spaces.clear();
        m_spacesWidth = 0;
    }

    float m_maxWidth;
    // A reference, so the measure must outlive the builder; Wrap's parameter does.
    const TextLayout::Measure& m_measure;
    std::vector<TextLine> m_lines;
    TextLine m_line;
    float m_width = 0;
    std::vector<RichTextRun> m_spaces;
    float m_spacesWidth = 0;
};
} // namespace

// Covers the CJK blocks with kana, the compatibility ideographs, the full- and half-width forms
// and the supplementary ideographs. Hangul syllables lie outside, so Korean text wraps at its
// spaces.
bool TextLayout::IsBreakAnywhere(char32_t a_cp)
{
    return (a_cp >= 0x2E80 && a_cp <= 0x9FFF) || (a_cp >= 0xF900 && a_cp <= 0xFAFF) ||
           (a_cp >= 0xFF00 && a_cp <= 0xFFEF) || (a_cp >= 0x20000 && a_cp <= 0x2FFFF);
}

std::vector<TextLine> TextLayout::Wrap(const std::vector<RichTextRun>& a_runs, float a_maxWidth,
                                       const Measure& a_measure)
{
    LineBuilder builder(a_maxWidth, a_measure);
    for (const Token& t : KeepNumbersWithTheirWords(Tokenise(a_runs), a_maxWidth, a_measure))
        builder.Add(t);
    return builder.Finish();
}
