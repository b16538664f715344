/*
 * Checks how numbers become text: floats against one table of values and expected strings, ints in
 * a plain and a signed form. The float table goes through the same helper twice, once under the
 * locale the program already has and once under a locale whose decimal point is a comma, and the
 * text must be identical. The locale is process-wide state, so the test that changes it puts the
 * saved one back both when it skips and when it ends.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>

#include "platform/NumberFormat.h"

namespace
{
struct FloatCase
{
    float value;
    const char* text;
};

// Seven significant digits are kept and trailing zeros dropped: 12345678 rounds to 1.234568e7 and
// is filled up to 12345680, while 1.0000001f becomes 1. Plain notation still holds at 1e-7 and
// 1e14; 1e-8 and 1e15 are in exponent form. Negative zero loses its sign.
constexpr FloatCase c_floatCases[] = {
    {0.0f, "0"},
    {-0.0f, "0"},
    {14.0f, "14"},
    {-3.0f, "-3"},
    {0.55f, "0.55"},
    {0.1f, "0.1"},
    {7.4999f, "7.4999"},
    {-0.25f, "-0.25"},
    {100.0f, "100"},
    {1.0f / 3.0f, "0.3333333"},
    {2.0f / 3.0f, "0.6666667"},
    {1234567.0f, "1234567"},
    {12345678.0f, "12345680"},
    {123456789.0f, "123456800"},
    {9999999.0f, "9999999"},
    {0.13f, "0.13"},
    {1.0000001f, "1"},
    {-99999992.0f, "-99999990"},
    {0.001f, "0.001"},
    {1e-7f, "0.0000001"},
    {-1.5e-5f, "-0.000015"},
    {1e14f, "100000000000000"},
    // Outside what the game shows: exponent form.
    {1e-8f, "1e-08"},
    {1e15f, "1e+15"},
    {-2.5e20f, "-2.5e+20"},
    {FLT_MAX, "3.402823e+38"},
    {FLT_TRUE_MIN, "1.401298e-45"},
    {INFINITY, "inf"},
    {-INFINITY, "-inf"},
    {NAN, "nan"},
};

void ExpectFloatCases(const char* a_where)
{
    for (const FloatCase& c : c_floatCases)
        EXPECT_EQ(NumberFormat::Float(c.value), c.text) << a_where;
}

TEST(NumberFormatTest, FloatShortestWithSevenDigits)
{
    ExpectFloatCases("C locale");
}

TEST(NumberFormatTest, Integers)
{
    // Zero takes a plus in the signed form. INT_MIN has no positive counterpart in an int, so it
    // catches formatting that negates first.
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "0", "+0"},
        {3, "3", "+3"},
        {-3, "-3", "-3"},
        {1234567, "1234567", "+1234567"},
        {INT_MAX, "2147483647", "+2147483647"},
        {INT_MIN, "-2147483648", "-2147483648"},
    };
    for (const auto& [value, plain, signedText] : cases)
    {
        EXPECT_EQ(NumberFormat::Int(value), plain);
        EXPECT_EQ(NumberFormat::SignedInt(value), signedText);
    }
}

TEST(NumberFormatTest, IgnoresACommaDecimalLocale)
{
    // A null locale only asks for the current one. The answer is copied because later setlocale
    // calls may overwrite the returned string.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* c_commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8",
                                    "ru_RU.UTF-8", "de_DE",      "fr_FR"};
    const char* found = nullptr;
    // setlocale returns null and changes nothing when a locale is not installed. One that is
    // accepted still has to show the comma, so the locale may have changed even if none is found.
    for (const char* name : c_commaLocales)
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',')
        {
            found = name;
            break;
        }
    if (!found)
    {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed (tried de_DE, fr_FR, ru_RU)";
    }
    ExpectFloatCases(found);
    EXPECT_EQ(NumberFormat::Int(1234567), "1234567");
    EXPECT_EQ(NumberFormat::SignedInt(1234567), "+1234567");
    std::setlocale(LC_ALL, saved.c_str());
}
} // namespace
