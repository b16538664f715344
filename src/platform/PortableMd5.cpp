/*
 * Computes MD5 without a crypto library. Digest runs Block over the whole 64-byte chunks of the
 * input, then over one or two padded tail blocks, and all of them update the same four-word state
 * in order. Block takes a copy of that state through the four rounds of Steps and adds the outcome
 * back. Hex spells the finished digest in lower case.
 */
#include "platform/PortableMd5.h"

#include <bit>
#include <cstring>

namespace
{
// Per-round shift amounts, and the sine-derived constants floor(abs(sin(i + 1)) * 2^32).
constexpr std::array<std::uint32_t, 64> c_shift = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
constexpr std::array<std::uint32_t, 64> c_sine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// a_n must lie between 1 and 31: at 0 the right shift would be by 32, which is undefined for a
// 32-bit value. The entries of c_shift run from 4 to 23.
constexpr std::uint32_t RotateLeft(std::uint32_t a_v, std::uint32_t a_n)
{
    return (a_v << a_n) | (a_v >> (32 - a_n));
}

// Step I of round R. Its message word, constant and shift are template constants, so the compiler
// lays the 64 steps out straight with nothing looked up at run time.
template <int R, int I> inline void Steps(std::uint32_t (&a_v)[4], const std::uint32_t (&a_m)[16])
{
    if constexpr (I < 16)
    {
        constexpr int n = R * 16 + I;
        // The multipliers are odd, so each round reads all sixteen words once, in its own order:
        // round 1 starts at n = 16 with word 81 % 16 = 1, then takes word 86 % 16 = 6.
        constexpr int word = R == 0   ? n % 16
                             : R == 1 ? (5 * n + 1) % 16
                             : R == 2 ? (3 * n + 5) % 16
                                      : (7 * n) % 16;
        // The four registers turn by one place each step.
        std::uint32_t& a = a_v[(4 - I % 4) % 4];
        // At I = 1, a is a_v[3] and b, c, d are a_v[0], a_v[1], a_v[2], so b is the value the
        // previous step wrote. After sixteen steps the roles are back in place for the next round.
        const std::uint32_t b = a_v[(5 - I % 4) % 4];
        const std::uint32_t c = a_v[(6 - I % 4) % 4];
        const std::uint32_t d = a_v[(7 - I % 4) % 4];
        std::uint32_t f;
        // Rounds 0 and 1 are bitwise choices written without a complement: in round 0 a set bit of
        // b picks c and a clear one d; in round 1, d picks between b and c.
        if constexpr (R == 0)
            f = d ^ (b & (c ^ d));
        else if constexpr (R == 1)
            f = c ^ (d & (b ^ c));
        else if constexpr (R == 2)
            f = b ^ c ^ d;
        else
            f = c ^ (b | ~d);
        // The constant and the word first: that sum does not wait for the previous step.
        a = b + RotateLeft(f + (a + c_sine[n] + a_m[word]), c_shift[n]);
        Steps<R, I + 1>(a_v, a_m);
    }
}

void Block(std::uint32_t (&a_state)[4], const unsigned char* a_block)
{
    std::uint32_t m[16];
    // MD5 reads its words little-endian, so a little-endian machine can copy the block as it is.
    // The copy also spares a_block any alignment requirement.
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(m, a_block, sizeof m);
    else
        for (int i = 0; i < 16; ++i)
            m[i] = static_cast<std::uint32_t>(a_block[i * 4]) |
                   static_cast<std::uint32_t>(a_block[i * 4 + 1]) << 8 |
                   static_cast<std::uint32_t>(a_block[i * 4 + 2]) << 16 |
                   static_cast<std::uint32_t>(a_block[i * 4 + 3]) << 24;
    // The rounds work on a copy because the incoming state is still needed for the sum at the end.
    std::uint32_t v[4] = {a_state[0], a_state[1], a_state[2], a_state[3]};
    Steps<0, 0>(v, m);
    Steps<1, 0>(v, m);
    Steps<2, 0>(v, m);
    Steps<3, 0>(v, m);
    for (int i = 0; i < 4; ++i)
        a_state[i] += v[i];
}
} // namespace

std::array<std::uint8_t, 16> PortableMd5::Digest(const void* a_data, std::size_t a_size)
{
    std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* bytes = static_cast<const unsigned char*>(a_data);
    const std::size_t whole = a_size - a_size % 64;
    for (std::size_t off = 0; off < whole; off += 64)
        Block(state, bytes + off);

    // The rest, a one bit, zeros to 56 bytes mod 64, then the length in bits, little-endian.
    unsigned char tail[128] = {};
    const std::size_t rest = a_size - whole;
    // Skipped when nothing is left over, so an empty input with a null pointer never reaches
    // memcpy.
    if (rest > 0) std::memcpy(tail, bytes + whole, rest);
    tail[rest] = 0x80;
    // The marker byte and the length need nine bytes: a rest of 55 just fills one block, while 56
    // needs a second.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    // Widened before multiplying, so a 32-bit size_t does not overflow.
    const std::uint64_t bits = static_cast<std::uint64_t>(a_size) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 8 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t off = 0; off < tailSize; off += 64)
        Block(state, tail + off);

    std::array<std::uint8_t, 16> digest{};
    // Low byte first: a state word 0x67452301 comes out as 01 23 45 67.
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i)
            digest[static_cast<std::size_t>(w * 4 + i)] = static_cast<std::uint8_t>(state[w] >> (8 * i));
    return digest;
}

std::string PortableMd5::Hex(const std::string& a_bytes)
{
    static constexpr char c_digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (std::uint8_t byte : Digest(a_bytes.data(), a_bytes.size()))
    {
        hex.push_back(c_digits[byte >> 4]);
        hex.push_back(c_digits[byte & 0xf]);
    }
    return hex;
}
