/*
 * Spreads clients over separately locked shards and refills a bucket only when it is looked at,
 * from the time since its last update, so no timer is needed.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <functional>

// A burst below 1 could never hold the whole token that Allow takes.
RateLimiter::RateLimiter(double a_perMinute, double a_burst, std::size_t a_maxClients)
    : m_perSecond(a_perMinute / 60.0), m_burst(std::max(1.0, a_burst)),
      m_maxPerShard(std::max<std::size_t>(1, a_maxClients / c_shards))
{
}

double RateLimiter::Refill(Bucket& a_bucket, Clock::time_point a_now) const
{
    const double seconds = std::chrono::duration<double>(a_now - a_bucket.updated).count();
    // Callers read the clock before locking, so a_now may be older than the bucket's last update.
    if (seconds > 0)
    {
        a_bucket.tokens = std::min(m_burst, a_bucket.tokens + seconds * m_perSecond);
        a_bucket.updated = a_now;
    }
    return a_bucket.tokens;
}

bool RateLimiter::Allow(const std::string& a_client, Clock::time_point a_now)
{
    if (m_perSecond <= 0) return true;
    Shard& shard = m_shards[std::hash<std::string>{}(a_client) % c_shards];
    std::lock_guard<std::mutex> lock(shard.mutex);

    auto it = shard.buckets.find(a_client);
    if (it == shard.buckets.end())
    {
        if (shard.buckets.size() >= m_maxPerShard)
        {
            // A full bucket holds nothing a fresh one would not. When few are idle, sweeping again
            // for every newcomer would cost more than forgetting everyone once.
            for (auto old = shard.buckets.begin(); old != shard.buckets.end();)
                old = Refill(old->second, a_now) >= m_burst ? shard.buckets.erase(old) : std::next(old);
            // With a shard limit of 100, more than 75 buckets left after the sweep clears the
            // shard.
            if (shard.buckets.size() > m_maxPerShard * 3 / 4) shard.buckets.clear();
        }
        it = shard.buckets.emplace(a_client, Bucket{m_burst, a_now}).first;
    }
    Bucket& bucket = it->second;
    // A refusal keeps the fraction: at 30 a minute, an empty bucket allows again after two
    // seconds.
    if (Refill(bucket, a_now) < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

std::size_t RateLimiter::GetClientCount()
{
    std::size_t count = 0;
    for (Shard& shard : m_shards)
    {
        // Locks one shard at a time, so the sum may mix different moments.
        std::lock_guard<std::mutex> lock(shard.mutex);
        count += shard.buckets.size();
    }
    return count;
}
