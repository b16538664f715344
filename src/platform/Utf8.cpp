/*
 * Reads and writes UTF-8 one character at a time. Decoding, counting, cutting and checking all
 * step through the text with the same private reader, so they agree on where a character ends even
 * in malformed text. The remaining helpers work on plain bytes.
 */
#include "platform/Utf8.h"

// a_pos must be inside the text, which the callers' loops check first. It moves by at least one
// byte on every path, so those loops end on any input.
char32_t Utf8::Next(const std::string& a_text, size_t& a_pos, bool& a_valid)
{
    // char may be signed, so bytes from 0x80 up would compare as negative without the cast.
    const auto byte = [&](size_t a_i) { return static_cast<unsigned char>(a_text[a_i]); };
    const unsigned char lead = byte(a_pos);
    a_valid = false;
    if (lead < 0x80)
    {
        ++a_pos;
        a_valid = true;
        return lead;
    }

    // Well-formed sequences: the lead byte fixes the length and the range of the second byte,
    // which is how overlong forms, surrogates and values above U+10FFFF are kept out.
    int more = 0;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        more = 1;
        cp = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        more = 2;
        cp = lead & 0x0F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        more = 3;
        cp = lead & 0x07;
    }
    // Second-byte limits: after E0 and F0 a lower one would be an overlong form, after ED a higher
    // one a surrogate, after F4 a value above U+10FFFF.
    const unsigned char lo = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;

    size_t pos = a_pos + 1;
    for (int i = 0; i < more; ++i, ++pos)
    {
        // The end of the text reads as 0, so a sequence cut short ends as one bad character. The
        // bytes E2 82 41 give U+FFFD, then "A".
        const unsigned char b = pos < a_text.size() ? byte(pos) : 0;
        if (pos >= a_text.size() || b < (i == 0 ? lo : 0x80) || b > (i == 0 ? hi : 0xBF))
        {
            // The valid start of a sequence is one bad character; the offending byte begins the next.
            a_pos = pos;
            return c_replacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    a_pos = pos;
    // No continuation bytes are expected here when the lead byte itself is invalid (80 to C1, F5
    // to FF): that one byte becomes the bad character.
    a_valid = more > 0;
    return a_valid ? cp : c_replacement;
}

std::u32string Utf8::Decode(const std::string& a_text)
{
    std::u32string out;
    bool valid = false;
    for (size_t pos = 0; pos < a_text.size();)
        out += Next(a_text, pos, valid);
    return out;
}

// U+20AC, for example, falls in the three-byte branch and becomes E2 82 AC.
std::string Utf8::Encode(char32_t a_cp)
{
    if ((a_cp >= 0xD800 && a_cp <= 0xDFFF) || a_cp > 0x10FFFF) a_cp = c_replacement;
    std::string out;
    if (a_cp < 0x80)
        out += static_cast<char>(a_cp);
    else if (a_cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (a_cp >> 6));
        out += static_cast<char>(0x80 | (a_cp & 0x3F));
    }
    else if (a_cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (a_cp >> 12));
        out += static_cast<char>(0x80 | ((a_cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (a_cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (a_cp >> 18));
        out += static_cast<char>(0x80 | ((a_cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((a_cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (a_cp & 0x3F));
    }
    return out;
}

size_t Utf8::Length(const std::string& a_text)
{
    size_t count = 0;
    bool valid = false;
    for (size_t pos = 0; pos < a_text.size(); ++count)
        Next(a_text, pos, valid);
    return count;
}

// Copies the original bytes, so malformed ones stay as they are; a count beyond the end gives the
// whole text.
std::string Utf8::Prefix(const std::string& a_text, size_t a_count)
{
    size_t pos = 0;
    bool valid = false;
    for (size_t i = 0; i < a_count && pos < a_text.size(); ++i)
        Next(a_text, pos, valid);
    return a_text.substr(0, pos);
}

std::string Utf8::ToLowerAscii(const std::string& a_text)
{
    std::string out = a_text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Stops at the first malformed sequence; an empty text is valid.
bool Utf8::IsValid(const std::string& a_text)
{
    bool valid = true;
    for (size_t pos = 0; pos < a_text.size() && valid;)
        Next(a_text, pos, valid);
    return valid;
}

// An ASCII delimiter cannot match inside a multi-byte character, whose bytes are all 0x80 or
// above.
std::vector<std::string> Utf8::Split(const std::string& a_text, char a_delimiter)
{
    std::vector<std::string> pieces(1);
    for (char c : a_text)
    {
        if (c == a_delimiter)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

std::string Utf8::ReplaceAll(std::string a_text, const std::string& a_from, const std::string& a_to)
{
    // An empty search text matches at every position, so the loop below would not end.
    if (a_from.empty()) return a_text;
    // The search goes on behind the inserted text: replacing "a" by "aa" in "aa" gives "aaaa" and
    // stops.
    for (size_t at = a_text.find(a_from); at != std::string::npos; at = a_text.find(a_from, at + a_to.size()))
        a_text.replace(at, a_from.size(), a_to);
    return a_text;
}
