/*
 * Encodes three bytes at a time into four characters and decodes the same way, each group passing
 * through a 24-bit number with the first byte on top.
 */
#include "platform/Base64.h"

#include <cstdint>

namespace
{
constexpr const char* c_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char a_c)
{
    if (a_c >= 'A' && a_c <= 'Z') return a_c - 'A';
    if (a_c >= 'a' && a_c <= 'z') return a_c - 'a' + 26;
    if (a_c >= '0' && a_c <= '9') return a_c - '0' + 52;
    if (a_c == '+') return 62;
    if (a_c == '/') return 63;
    return -1;
}
} // namespace

std::string Base64::Encode(const std::string& a_bytes)
{
    std::string out;
    out.reserve((a_bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < a_bytes.size(); i += 3)
    {
        // Bytes in this group: three, or one or two at the end.
        const size_t n = a_bytes.size() - i < 3 ? a_bytes.size() - i : 3;
        uint32_t v = 0;
        for (size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<uint8_t>(a_bytes[i + k]) : 0u);
        // n bytes need n + 1 characters, the rest is '='. For "A", v is 0x410000 and the result
        // "QQ==".
        for (size_t k = 0; k < 4; ++k)
            out.push_back(k <= n ? c_alphabet[(v >> (18 - 6 * k)) & 63] : '=');
    }
    return out;
}

std::optional<std::string> Base64::Decode(const std::string& a_text)
{
    if (a_text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(a_text.size() / 4 * 3);
    for (size_t i = 0; i < a_text.size(); i += 4)
    {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k)
        {
            const char c = a_text[i + k];
            // Padding only at the very end, at most two.
            if (c == '=' && i + 4 == a_text.size() && k >= 2)
            {
                ++pad;
                // Padding still shifts, so the real bytes stay at the top of the 24 bits.
                v <<= 6;
                continue;
            }
            const int d = Value(c);
            // A '=' in any other place has no value and fails here, as does a character after
            // padding, as in "QQ=A".
            if (d < 0 || pad > 0) return std::nullopt;
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        // Each '=' stands for one byte less: "QQ==" yields one.
        for (int k = 0; k < 3 - pad; ++k)
            out.push_back(static_cast<char>((v >> (16 - 8 * k)) & 0xff));
    }
    return out;
}
