// MD5 (RFC 1321) written out, needing no crypto library: the browser build's digest, and run
// against the desktop's OpenSSL one in the native tests so that both builds agree on every check
// value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class PortableMd5
{
public:
    // The 16 digest bytes of a_size bytes at a_data.
    static std::array<std::uint8_t, 16> Digest(const void* a_data, std::size_t a_size);
    // The digest as 32 lower-case hexadecimal digits, two per byte in order.
    static std::string Hex(const std::string& a_bytes);
};
