#include <gtest/gtest.h>

#include "platform/Md5.h"

namespace
{
struct DigestCase
{
    std::string bytes;
    const char* hex;
};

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
    for (const DigestCase& c : cases)
        EXPECT_EQ(Md5::Hex(c.bytes), c.hex) << "input \"" << c.bytes << "\"";
}

TEST(Md5Test, CoversEveryByteValue)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    EXPECT_EQ(Md5::Hex(bytes), "e2c865db4162bed963bfaa9ef6ac18f0");
}
} // namespace
