/*
 * Float lets snprintf round to a fixed number of significant digits in scientific form, then
 * rebuilds the text from the bare digits and the exponent, which decides where the point goes. The
 * integer forms go straight through snprintf.
 */
#include "platform/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int c_digits = 7;
constexpr int c_minPlainExponent = -7;
constexpr int c_maxPlainExponent = 14;
} // namespace

std::string NumberFormat::Float(float a_value)
{
    if (std::isnan(a_value)) return "nan";
    if (std::isinf(a_value)) return a_value < 0 ? "-inf" : "inf";
    if (a_value == 0) return "0";

    // "%.6e" rounds to 7 significant digits; only its digits and exponent are read, so a
    // locale's decimal separator never reaches the result.
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", c_digits - 1, static_cast<double>(a_value));
    std::string digits;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    const int exponent = *p ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = a_value < 0 ? "-" : "";
    if (exponent < c_minPlainExponent || exponent > c_maxPlainExponent)
    {
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        return out + tail;
    }
    // For 0.055 the digits are 55 and the exponent is -2, so one zero goes between the point and
    // the digits.
    if (exponent < 0) return out + "0." + std::string(-exponent - 1, '0') + digits;
    const size_t whole = static_cast<size_t>(exponent) + 1;
    // 123456789 leaves the digits 1234568 and exponent 8: nine whole places, so two zeros are
    // appended.
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    // 12.5 leaves 125 and exponent 1: two whole digits, then the point and the 5.
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string NumberFormat::Int(int a_value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", a_value);
    return text;
}

std::string NumberFormat::SignedInt(int a_value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%+d", a_value);
    return text;
}
