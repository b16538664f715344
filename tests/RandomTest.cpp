// The generator: the same seed gives the same draws on every compiler; ranges and scripted draws.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Random.h"

namespace
{
// Seeds the shared generator and returns its first four raw values. Whatever state or script was
// there before is lost.
std::vector<uint32_t> Raw(int a_seed)
{
    Random::InitState(a_seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < 4; ++i)
        out.push_back(Random::NextUInt());
    return out;
}
} // namespace

TEST(Random, SeedsGiveTheSequenceOfTheReferenceGenerator)
{
    // Worked out independently (xorshift128, state filled by the 1812433253 sequence): a change
    // here would change every campaign replayed from a seed.
    EXPECT_EQ(Raw(1), (std::vector<uint32_t>{3109168290u, 3914253911u, 2801160359u, 2387671499u}));
    EXPECT_EQ(Raw(42), (std::vector<uint32_t>{3900408612u, 3041846442u, 3457494728u, 4029378588u}));
    EXPECT_EQ(Raw(-7), (std::vector<uint32_t>{2615619068u, 2062094076u, 4188135001u, 1521423706u}));

    // These draws follow from the raw values for seed 42 above. The range holds 15 numbers, and
    // 3900408612 mod 15 is 12, so the first draw is -5 + 12 = 7.
    Random::InitState(42);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i)
        draws.push_back(Random::Range(-5, 10));
    EXPECT_EQ(draws, (std::vector<int>{7, 7, 3, -2, 4, 2}));
}

TEST(Random, RangesStayInsideTheirBounds)
{
    // With a fixed seed the loop makes the same draws on each run, so reaching both ends is not
    // left to chance.
    Random::InitState(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i)
    {
        const int v = Random::Range(-1, 7);
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 7) << "the upper end is exclusive";
        sawLow |= v == -1;
        sawHigh |= v == 6;
        const float f = Random::Range(0.5f, 1.5f);
        // Unlike the int form, the float form may return its upper end.
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
        ASSERT_LE(Random::InsideUnitSphere().SqrMagnitude(), 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its lower end";
    // A range turned the wrong way round counts as empty too.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, ScriptedDrawsComeFirstInOrderThenTheGeneratorGoesOn)
{
    Random::InitState(42);
    const uint32_t unscripted = Random::NextUInt();
    Random::InitState(42);
    // The script has to be set after seeding, because InitState clears it.
    Random::Script({31, 0.25, -1});
    // A scripted number is the result itself, not a raw value to be mapped into the range.
    EXPECT_EQ(Random::Range(0, 32), 31);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), 0.25f);
    EXPECT_EQ(Random::Range(-1, 7), -1);
    EXPECT_EQ(Random::ScriptLeft(), 0u);
    EXPECT_EQ(Random::NextUInt(), unscripted) << "scripted draws leave the generator untouched";

    // One point uses up three scripted numbers, as x, y and z. Its squared length here is 0.25 +
    // 0.25 = 0.5, inside the sphere.
    Random::Script({0.5, -0.5, 0});
    const Vec3 p = Random::InsideUnitSphere();
    EXPECT_EQ(p, Vec3(0.5f, -0.5f, 0));
    Random::Script({3});
    Random::InitState(1);
    EXPECT_EQ(Random::ScriptLeft(), 0u) << "seeding clears the script";
}

TEST(RandomDeathTest, AScriptedValueOutsideTheRangeIsATestMistake)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The largest draw from Range(0, 32) is 31, so 32 is the first number that does not fit. The
    // block runs in a child process, so its script does not reach the tests in this one.
    EXPECT_DEATH(
        {
            Random::Script({32});
            Random::Range(0, 32);
        },
        "does not fit");
}
