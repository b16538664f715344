// Base64 (RFC 4648, with padding): binary records kept where only text fits, such as the
// browser's storage.
#pragma once

#include <optional>
#include <string>

class Base64
{
public:
    static std::string Encode(const std::string& a_bytes);
    // None when a_text is not base64.
    static std::optional<std::string> Decode(const std::string& a_text);
};
