// Per-client token buckets, driven by a made-up clock.
#include <gtest/gtest.h>

#include <string>

#include "RateLimiter.h"

namespace
{
using namespace std::chrono_literals;
const RateLimiter::Clock::time_point c_start{};

int AllowedInARow(RateLimiter& a_limiter, const std::string& a_client, RateLimiter::Clock::time_point a_at)
{
    int allowed = 0;
    while (allowed < 1000 && a_limiter.Allow(a_client, a_at))
        ++allowed;
    return allowed;
}
} // namespace

TEST(RateLimiterTest, BurstThenRefillAtTheRate)
{
    RateLimiter limiter(60, 3, 1000); // one a second, three at once
    EXPECT_EQ(AllowedInARow(limiter, "a", c_start), 3);
    EXPECT_FALSE(limiter.Allow("a", c_start + 999ms));
    EXPECT_EQ(AllowedInARow(limiter, "a", c_start + 1s), 1);
    EXPECT_EQ(AllowedInARow(limiter, "a", c_start + 3s), 2);
    // A long pause refills to the burst, not beyond.
    EXPECT_EQ(AllowedInARow(limiter, "a", c_start + 1h), 3);
}

TEST(RateLimiterTest, ClientsHaveTheirOwnBuckets)
{
    RateLimiter limiter(6, 5, 1000);
    EXPECT_EQ(AllowedInARow(limiter, "10.0.0.1", c_start), 5);
    EXPECT_EQ(AllowedInARow(limiter, "10.0.0.2", c_start), 5);
    EXPECT_FALSE(limiter.Allow("10.0.0.1", c_start + 1s));
}

TEST(RateLimiterTest, ZeroRateLetsEverythingThrough)
{
    RateLimiter limiter(0, 1, 10);
    EXPECT_EQ(AllowedInARow(limiter, "a", c_start), 1000);
    EXPECT_EQ(limiter.GetClientCount(), 0u);
}

TEST(RateLimiterTest, MemoryStaysBoundedByDroppingIdleClients)
{
    constexpr std::size_t c_max = 1600;
    RateLimiter limiter(1, 2, c_max);
    // A crowd an hour ago: their buckets are full again by now, so nothing is lost by forgetting them.
    const auto earlier = c_start;
    for (int i = 0; i < 1500; ++i)
        limiter.Allow("old-" + std::to_string(i), earlier);
    const auto now = c_start + 1h;
    EXPECT_EQ(AllowedInARow(limiter, "busy", now), 2);
    for (int i = 0; i < 900; ++i)
    {
        limiter.Allow("new-" + std::to_string(i), now);
        ASSERT_LE(limiter.GetClientCount(), c_max);
    }
    // Making room dropped the idle crowd, not the client that is being held back.
    EXPECT_FALSE(limiter.Allow("busy", now));
}
