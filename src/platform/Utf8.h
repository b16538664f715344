// UTF-8 helpers for the game's texts. Invalid bytes never stop a text: each maximal invalid
// sequence counts as one character and decodes to U+FFFD; nothing reads past the end.
#pragma once

#include <string>
#include <vector>

class Utf8
{
public:
    static constexpr char32_t c_replacement = 0xFFFD;

    // The code points of a_text.
    static std::u32string Decode(const std::string& a_text);
    // The bytes of one code point; surrogates and values above U+10FFFF give U+FFFD.
    static std::string Encode(char32_t a_codePoint);
    // Number of characters, counted as Decode counts them.
    static size_t Length(const std::string& a_text);
    // The first a_count characters; never cuts a sequence.
    static std::string Prefix(const std::string& a_text, size_t a_count);
    // A-Z to a-z only, whatever the C locale says; other bytes unchanged.
    static std::string ToLowerAscii(const std::string& a_text);
    static bool IsValid(const std::string& a_text);
    // n delimiters give n + 1 pieces, empty ones kept; "" gives one empty piece.
    static std::vector<std::string> Split(const std::string& a_text, char a_delimiter);
    // a_text with every a_from replaced by a_to; replaced text is not searched again.
    static std::string ReplaceAll(std::string a_text, const std::string& a_from, const std::string& a_to);

private:
    // Decodes the character at a_pos and moves a_pos past it; a_valid tells whether it was well formed.
    static char32_t Next(const std::string& a_text, size_t& a_pos, bool& a_valid);
};
