// Per-client token buckets: a client may send a_perMinute requests a minute on average and a burst
// of up to a_burst at once. Clients are told apart by a key (their address); keys live only in
// memory and only as long as their bucket is not full again. Memory stays bounded: past
// a_maxClients keys, idle ones are dropped, and if every client is busy the table starts afresh.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter
{
public:
    using Clock = std::chrono::steady_clock;

    // a_perMinute 0 lets everything through.
    RateLimiter(double a_perMinute, double a_burst, std::size_t a_maxClients);

    // Takes one token from a_client's bucket; false when it is empty.
    bool Allow(const std::string& a_client, Clock::time_point a_now);
    bool Allow(const std::string& a_client) { return Allow(a_client, Clock::now()); }

    // Keys held now, over all shards.
    std::size_t GetClientCount();

private:
    struct Bucket
    {
        double tokens;
        Clock::time_point updated;
    };
    struct Shard
    {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t c_shards = 16;

    double Refill(Bucket& a_bucket, Clock::time_point a_now) const;

    const double m_perSecond;
    const double m_burst;
    const std::size_t m_maxPerShard;
    std::array<Shard, c_shards> m_shards;
};
