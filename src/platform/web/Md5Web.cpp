// The browser build has no crypto library: MD5 (RFC 1321) written out, behind the same Md5 class.
#include <array>
#include <cstdint>

#include "platform/Md5.h"

namespace
{
// Per-round shift amounts, and the sine-derived constants floor(abs(sin(i + 1)) * 2^32).
constexpr std::array<uint32_t, 64> c_shift = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                              5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                              4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                              6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr std::array<uint32_t, 64> c_sine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

uint32_t RotateLeft(uint32_t a_v, uint32_t a_n)
{
    return (a_v << a_n) | (a_v >> (32 - a_n));
}

void Block(std::array<uint32_t, 4>& a_state, const unsigned char* a_block)
{
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<uint32_t>(a_block[i * 4]) | static_cast<uint32_t>(a_block[i * 4 + 1]) << 8 |
               static_cast<uint32_t>(a_block[i * 4 + 2]) << 16 |
               static_cast<uint32_t>(a_block[i * 4 + 3]) << 24;
    uint32_t a = a_state[0], b = a_state[1], c = a_state[2], d = a_state[3];
    for (uint32_t i = 0; i < 64; ++i)
    {
        uint32_t f, g;
        if (i < 16)
        {
            f = (b & c) | (~b & d);
            g = i;
        }
        else if (i < 32)
        {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        }
        else if (i < 48)
        {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + c_sine[i] + m[g], c_shift[i]);
        a = next;
    }
    a_state[0] += a;
    a_state[1] += b;
    a_state[2] += c;
    a_state[3] += d;
}
} // namespace

std::string Md5::Hex(const std::string& a_bytes)
{
    std::array<uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    // The message, a one bit, zeros to 56 bytes mod 64, then the bit length, little-endian.
    std::string padded = a_bytes;
    padded.push_back(static_cast<char>(0x80));
    while (padded.size() % 64 != 56)
        padded.push_back('\0');
    const uint64_t bits = static_cast<uint64_t>(a_bytes.size()) * 8;
    for (int i = 0; i < 8; ++i)
        padded.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    for (size_t off = 0; off < padded.size(); off += 64)
        Block(state, reinterpret_cast<const unsigned char*>(padded.data() + off));

    static constexpr char c_digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (uint32_t word : state)
        for (int i = 0; i < 4; ++i)
        {
            const unsigned byte = (word >> (8 * i)) & 0xff;
            hex.push_back(c_digits[byte >> 4]);
            hex.push_back(c_digits[byte & 0xf]);
        }
    return hex;
}
