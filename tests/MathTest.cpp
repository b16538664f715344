// The game's own sine, cosine, arc sine and arc tangent: close to the standard library's, and the
// same bits on every build (the browser build checks the same table, tests/web/game.test.mjs).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Math.h"

namespace
{
uint32_t Bits(float a_value)
{
    uint32_t u;
    std::memcpy(&u, &a_value, sizeof u);
    return u;
}

float FromBits(uint32_t a_bits)
{
    float f;
    std::memcpy(&f, &a_bits, sizeof f);
    return f;
}

// Distance in units in the last place between two finite floats (ordered as integers).
int64_t Ulps(float a_a, float a_b)
{
    auto key = [](float f)
    {
        const int64_t u = Bits(f);
        return u & 0x80000000 ? -(u & 0x7FFFFFFF) : u;
    };
    return std::llabs(key(a_a) - key(a_b));
}

// The library's value in double precision, rounded once to float: the true value to a float ulp.
float Reference(double (*a_fn)(double), float a_x)
{
    return static_cast<float>(a_fn(static_cast<double>(a_x)));
}
} // namespace

TEST(Math, SineAndCosineStayWithinAFloatUlpOfTheLibrary)
{
    // Every angle the game turns by (whole degrees to +-720) and a sweep over the range its
    // arcs, swings and pulses use, and far out.
    std::vector<float> inputs;
    for (int deg = -720; deg <= 720; ++deg)
        inputs.push_back(static_cast<float>(deg) * MathF::c_deg2Rad);
    for (int i = -4000; i <= 4000; ++i)
        inputs.push_back(static_cast<float>(i) * 0.00731f);
    for (float x : {1e-7f, 3.0e-4f, 123.456f, 9999.5f, 65536.0f, 500000.25f, -799999.0f})
    {
        inputs.push_back(x);
        inputs.push_back(-x);
    }
    for (float x : inputs)
    {
        EXPECT_LE(Ulps(MathF::Sin(x), Reference(std::sin, x)), 1) << "sin " << x;
        EXPECT_LE(Ulps(MathF::Cos(x), Reference(std::cos, x)), 1) << "cos " << x;
    }
}

TEST(Math, ArcSineAndArcTangentStayWithinAFloatUlpOfTheLibrary)
{
    for (int i = -1000; i <= 1000; ++i)
    {
        const float x = static_cast<float>(i) / 1000.0f;
        EXPECT_LE(Ulps(MathF::Asin(x), Reference(std::asin, x)), 1) << "asin " << x;
    }
    const float values[] = {0.0f, 1e-30f, 1e-5f,   0.01f, 0.3f, 0.41421f, 0.5f,
                            1.0f, 1.7f,   2.4142f, 10.0f, 1e6f, 3e38f};
    for (float y : values)
        for (float x : values)
            for (float sy : {1.0f, -1.0f})
                for (float sx : {1.0f, -1.0f})
                {
                    const float a = sy * y, b = sx * x;
                    const float want =
                        static_cast<float>(std::atan2(static_cast<double>(a), static_cast<double>(b)));
                    EXPECT_LE(Ulps(MathF::Atan2(a, b), want), 1) << "atan2 " << a << ", " << b;
                }
}

TEST(Math, EdgeValuesAnswerAsTheLibraryDoes)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float pairs[][2] = {{0.0f, 0.0f},   {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {1.0f, 0.0f},
                              {-1.0f, -0.0f}, {inf, 1.0f},   {1.0f, inf},   {1.0f, -inf},   {-1.0f, -inf},
                              {inf, inf},     {-inf, -inf},  {inf, -inf},   {0.0f, -5.0f},  {-0.0f, -5.0f}};
    for (const auto& p : pairs)
        EXPECT_EQ(Bits(MathF::Atan2(p[0], p[1])), Bits(std::atan2(p[0], p[1]))) << p[0] << ", " << p[1];
    EXPECT_EQ(Bits(MathF::Sin(-0.0f)), Bits(-0.0f));
    EXPECT_EQ(Bits(MathF::Asin(-0.0f)), Bits(-0.0f));
    EXPECT_EQ(MathF::Cos(0.0f), 1.0f);
    EXPECT_EQ(MathF::Asin(1.0f), static_cast<float>(std::asin(1.0)));
    for (float bad : {inf, -inf, std::numeric_limits<float>::quiet_NaN()})
    {
        EXPECT_TRUE(std::isnan(MathF::Sin(bad)));
        EXPECT_TRUE(std::isnan(MathF::Cos(bad)));
    }
    EXPECT_TRUE(std::isnan(MathF::Asin(1.0001f)));
    for (float far : {1e10f, -3e38f, 3e38f})
    {
        EXPECT_LE(std::fabs(MathF::Sin(far)), 1.0f) << far;
        EXPECT_LE(std::fabs(MathF::Cos(far)), 1.0f) << far;
    }
    EXPECT_TRUE(std::isnan(MathF::Atan2(std::numeric_limits<float>::quiet_NaN(), 1.0f)));
}

// The fixed table every build must reproduce bit for bit, the browser's included.
TEST(Math, FixedInputsGiveTheRecordedBits)
{
    std::ifstream file(std::string(SKIRMORA_SOURCE_DIR) + "/tests/data/math_bits.json");
    ASSERT_TRUE(file) << "tests/data/math_bits.json is missing";
    const nlohmann::json table = nlohmann::json::parse(file);
    ASSERT_GT(table.size(), 40u);
    for (const auto& row : table)
    {
        auto hex = [&](const char* a_key)
        { return static_cast<uint32_t>(std::stoul(row.value(a_key, std::string("0")), nullptr, 16)); };
        const std::string fn = row["fn"];
        const std::optional<float> got = MathF::ByName(fn, FromBits(hex("a")), FromBits(hex("b")));
        const uint32_t want = hex("bits");
        ASSERT_TRUE(got) << "unknown function " << fn;
        EXPECT_EQ(Bits(*got), want) << row.dump();
    }
}
