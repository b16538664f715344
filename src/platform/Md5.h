// MD5 digest (RFC 1321): the check value of save slots and highscore posts.
#pragma once

#include <string>

class Md5
{
public:
    // The digest of a_bytes as 32 lower-case hexadecimal digits; "" (and a log line) if the
    // crypto library refuses MD5.
    static std::string Hex(const std::string& a_bytes);
};
