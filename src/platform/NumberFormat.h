// The one formatter for numbers the player sees. Never depends on the C locale: the decimal
// separator is always '.', and there is no digit grouping.
#pragma once

#include <string>

class NumberFormat
{
public:
    // At most 7 significant digits (rounded to nearest), no trailing zeros, no exponent:
    // 0.55f gives "0.55", 14 gives "14", 123456789 gives "123456800". Both zeros give "0".
    // Magnitudes the game never shows, below 1e-7 or from 1e15 up after rounding, take the
    // exponent form "1e-08", "3.402823e+38"; "nan", "inf" and "-inf" for the rest.
    static std::string Float(float a_value);
    // Decimal, "-" for negatives.
    static std::string Int(int a_value);
    // Decimal with a sign always: "+0", "+3", "-3".
    static std::string SignedInt(int a_value);
};
