// Both digests the game is built with: the desktop's (OpenSSL, behind Md5) and PortableMd5 (the
// browser's), on the RFC 1321 suite, the game's own inputs, and every length around the block
// and padding edges, so a save or a highscore post checks the same in either build.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/Md5.h"
#include "platform/PortableMd5.h"

namespace
{
struct DigestCase
{
    std::string bytes;
    const char* hex;
};

struct Implementation
{
    const char* name;
    std::string (*hex)(const std::string&);
};

constexpr Implementation c_implementations[] = {{"Md5", &Md5::Hex}, {"PortableMd5", &PortableMd5::Hex}};

TEST(Md5Test, MatchesKnownDigests)
{
    const DigestCase cases[] = {
        // RFC 1321 test suite
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // The game's own inputs: a highscore check text, UTF-8 text, and bytes a C string would cut.
        {"12302", "c96b5ab3e42e45e1de64114c04afdaf5"},
        {"Grüße, Вароста, 你好", "9ab3ae4244b3749c2a57eaf1d737d703"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const Implementation& impl : c_implementations)
        for (const DigestCase& c : cases)
            EXPECT_EQ(impl.hex(c.bytes), c.hex) << impl.name << ", input \"" << c.bytes << "\"";
}

TEST(Md5Test, CoversEveryByteValue)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    for (const Implementation& impl : c_implementations)
        EXPECT_EQ(impl.hex(bytes), "e2c865db4162bed963bfaa9ef6ac18f0") << impl.name;
}

TEST(Md5Test, BothDigestsAgreeOnEveryLengthAcrossTheBlockEdges)
{
    // Lengths 0..200 cover one, two and three blocks with the length field landing in every place.
    std::uint32_t seed = 7;
    std::string bytes;
    for (int length = 0; length <= 200; ++length)
    {
        EXPECT_EQ(PortableMd5::Hex(bytes), Md5::Hex(bytes)) << "length " << length;
        seed = seed * 1664525u + 1013904223u;
        bytes += static_cast<char>(seed >> 24);
    }
    // A run record's size: many whole blocks and a tail.
    std::string large(1 << 20, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 2654435761u) >> 13);
    large += "tail";
    EXPECT_EQ(PortableMd5::Hex(large), Md5::Hex(large));
}

TEST(Md5Test, DigestBytesAreTheHexDigitsInOrder)
{
    const std::array<std::uint8_t, 16> digest = PortableMd5::Digest("abc", 3);
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
}
} // namespace
