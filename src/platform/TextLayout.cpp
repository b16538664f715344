#include "platform/TextLayout.h"

#include "platform/Utf8.h"

namespace
{
enum class TokenKind
{
    eWord,
    eSpace,
    eNewline
};

// A word may change colour inside ("<color=#f00>5</color>%"), so it keeps its runs.
struct Token
{
    TokenKind kind;
    std::vector<RichTextRun> runs;
};

void AppendRun(std::vector<RichTextRun>& a_runs, const std::string& a_text, const Color& a_color)
{
    if (a_runs.empty() || a_runs.back().color != a_color)
        a_runs.push_back({a_text, a_color});
    else
        a_runs.back().text += a_text;
}

std::vector<Token> Tokenise(const std::vector<RichTextRun>& a_runs)
{
    std::vector<Token> tokens;
    bool open = false; // the last token may still grow
    for (const RichTextRun& run : a_runs)
        for (char32_t cp : Utf8::Decode(run.text))
        {
            const TokenKind kind = cp == '\n'                  ? TokenKind::eNewline
                                   : (cp == ' ' || cp == '\t') ? TokenKind::eSpace
                                                               : TokenKind::eWord;
            const bool alone = kind == TokenKind::eNewline || TextLayout::IsBreakAnywhere(cp);
            if (!open || alone || tokens.back().kind != kind) tokens.push_back({kind, {}});
            if (kind != TokenKind::eNewline) AppendRun(tokens.back().runs, Utf8::Encode(cp), run.color);
            open = !alone;
        }
    return tokens;
}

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
        if (Fits(m_spacesWidth + width))
        {
            Place(a_token.runs, width);
            return;
        }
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

    void Break()
    {
        m_lines.push_back(std::move(m_line));
        m_line = {};
        m_width = 0;
        m_spaces.clear();
        m_spacesWidth = 0;
    }

    float m_maxWidth;
    const TextLayout::Measure& m_measure;
    std::vector<TextLine> m_lines;
    TextLine m_line;
    float m_width = 0;
    std::vector<RichTextRun> m_spaces;
    float m_spacesWidth = 0;
};
} // namespace

bool TextLayout::IsBreakAnywhere(char32_t a_cp)
{
    return (a_cp >= 0x2E80 && a_cp <= 0x9FFF) || (a_cp >= 0xF900 && a_cp <= 0xFAFF) ||
           (a_cp >= 0xFF00 && a_cp <= 0xFFEF) || (a_cp >= 0x20000 && a_cp <= 0x2FFFF);
}

std::vector<TextLine> TextLayout::Wrap(const std::vector<RichTextRun>& a_runs, float a_maxWidth,
                                       const Measure& a_measure)
{
    LineBuilder builder(a_maxWidth, a_measure);
    for (const Token& t : Tokenise(a_runs))
        builder.Add(t);
    return builder.Finish();
}
