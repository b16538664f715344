// The stored value format every preference backend shares: each kind comes back as itself, texts
// the current desktop file and browser storage hold read as before, and damaged or foreign entries
// read as nothing rather than as a wrong value.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/PrefValueCodec.h"

namespace
{
// Same kind and same value; NaN equals NaN, and 0 and -0 differ.
::testing::AssertionResult Same(const PrefValue& a_want, const std::optional<PrefValue>& a_got)
{
    if (!a_got) return ::testing::AssertionFailure() << "nothing read";
    if (a_got->index() != a_want.index()) return ::testing::AssertionFailure() << "another kind";
    if (const float* f = std::get_if<float>(&a_want))
    {
        const float g = std::get<float>(*a_got);
        if ((std::isnan(*f) && std::isnan(g)) || (*f == g && std::signbit(*f) == std::signbit(g)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "float " << g;
    }
    if (*a_got == a_want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "another value";
}

const std::vector<PrefValue>& Values()
{
    static const std::vector<PrefValue> c_values = {
        0,
        -1,
        INT_MIN,
        INT_MAX,
        0.5f,
        -0.0f,
        0.3f,
        FLT_MIN / 4,
        FLT_MAX,
        -FLT_MAX,
        NAN,
        INFINITY,
        -INFINITY,
        std::string(),
        std::string("12{3}[ab"),
        std::string("Привет, 世界"),
        std::string("quote \" and\nline"),
        // Not UTF-8, with a zero byte inside: kept byte for byte.
        std::string("\xff\xfe\0a\x80", 5),
    };
    return c_values;
}
} // namespace

TEST(PrefValueCodecTest, EveryValueComesBackAsItselfAloneAndInAStore)
{
    std::map<std::string, PrefValue> store;
    for (size_t i = 0; i < Values().size(); ++i)
    {
        SCOPED_TRACE(i);
        const PrefValue& value = Values()[i];
        EXPECT_TRUE(Same(value, PrefValueCodec::Decode(PrefValueCodec::Encode(value))));
        store["k" + std::to_string(i)] = value;
    }
    std::map<std::string, PrefValue> read;
    std::vector<std::string> bad;
    ASSERT_TRUE(PrefValueCodec::DecodeStore(PrefValueCodec::EncodeStore(store), read, bad));
    EXPECT_TRUE(bad.empty());
    ASSERT_EQ(read.size(), store.size());
    for (const auto& [key, value] : store)
        EXPECT_TRUE(Same(value, read[key])) << key;
}

TEST(PrefValueCodecTest, AValueStoredInTheBrowserReadsTheSameInTheDesktopFile)
{
    // The browser keeps one entry per key; the desktop file is an object of the same entries.
    for (const PrefValue& value : Values())
    {
        const std::string file = "{\"key\": " + PrefValueCodec::Encode(value) + "}";
        std::map<std::string, PrefValue> read;
        std::vector<std::string> bad;
        ASSERT_TRUE(PrefValueCodec::DecodeStore(file, read, bad));
        EXPECT_TRUE(Same(value, read["key"])) << file;
    }
}

TEST(PrefValueCodecTest, TextsTheCurrentBackendsWroteStillRead)
{
    struct Case
    {
        std::string text;
        PrefValue want;
    };
    const Case cases[] = {
        {R"({"i":3})", 3},
        {R"({"i": 17})", 17},
        {R"({"i":-2147483648})", INT_MIN},
        {R"({"f":0.5})", 0.5f},
        {R"({"f":0.30000001192092896})", 0.3f},
        {R"({"f":1})", 1.0f},
        {R"({"f":"nan"})", NAN},
        {R"({"f":"-inf"})", -INFINITY},
        {R"({"s":"12{3}[0e3bd1f3b1c7e8d30f48b8b5b4d2d6c1"})",
         std::string("12{3}[0e3bd1f3b1c7e8d30f48b8b5b4d2d6c1")},
        {R"({"s":"\u041f\u0440\u0438"})", std::string("При")},
        {R"({"b":"ff00"})", std::string("\xff\0", 2)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(c.want, PrefValueCodec::Decode(c.text))) << c.text;

    // A prefs.json as the desktop writes it today.
    const std::string file =
        "{\n\t\"LNG\": {\n\t\t\"s\": \"de\"\n\t},\n\t\"atki_\": {\n\t\t\"i\": 41\n\t},\n"
        "\t\"raw\": {\n\t\t\"b\": \"c328\"\n\t},\n\t\"settingVolumeX\": {\n\t\t\"f\": 0.75\n\t}\n}\n";
    std::map<std::string, PrefValue> read;
    std::vector<std::string> bad;
    ASSERT_TRUE(PrefValueCodec::DecodeStore(file, read, bad));
    EXPECT_TRUE(bad.empty());
    EXPECT_TRUE(Same(std::string("de"), read["LNG"]));
    EXPECT_TRUE(Same(41, read["atki_"]));
    EXPECT_TRUE(Same(std::string("\xc3\x28"), read["raw"]));
    EXPECT_TRUE(Same(0.75f, read["settingVolumeX"]));
    // And writing the same values gives the same file back.
    EXPECT_EQ(PrefValueCodec::EncodeStore(read), file);
}

TEST(PrefValueCodecTest, DamagedOrForeignEntriesReadAsNothing)
{
    const char* const texts[] = {
        "",
        "not json",
        "[1]",
        "3",
        R"({})",
        R"({"q":1})",          // an unknown kind
        R"({"i":1,"s":"x"})",  // two kinds at once
        R"({"i":2147483648})", // past an int
        R"({"i":-2147483649})",
        R"({"i":1.5})",
        R"({"i":"3"})",
        R"({"f":1e39})", // past a float
        R"({"f":null})", // what a NaN became in the browser's older writes
        R"({"f":"fast"})",
        R"({"s":5})",
        R"({"b":"abc"})", // odd number of digits
        R"({"b":"zz"})",
        R"({"b":"FF"})", // the format writes lower case only
    };
    for (const char* text : texts)
        EXPECT_FALSE(PrefValueCodec::Decode(text).has_value()) << text;

    std::map<std::string, PrefValue> read;
    std::vector<std::string> bad;
    EXPECT_FALSE(PrefValueCodec::DecodeStore("[1, 2]", read, bad));
    ASSERT_TRUE(PrefValueCodec::DecodeStore(R"({"good": {"i": 4}, "bad": {"i": 1.5}})", read, bad));
    EXPECT_EQ(bad, std::vector<std::string>{"bad"});
    EXPECT_EQ(read.size(), 1u);
    EXPECT_TRUE(Same(4, read["good"]));
}
