// The check value the game sends with a result: MD5 of days, kills and deaths written in decimal one
// after the other, as 32 lower-case hexadecimal digits.
#pragma once

#include <string>

class RunResult;

class CheckValue
{
public:
    static std::string Of(const RunResult& a_result);
    // MD5 of a_bytes in lower-case hex; "" when the crypto library refuses MD5.
    static std::string Md5Hex(const std::string& a_bytes);
};
