// Refusals (429, 503) summed up instead of logged one by one: a limited client that keeps asking
// would otherwise fill the disk with identical lines. Each interval, one line per client and kind
// with the count. Clients appear as a pseudonym (a salted digest, the salt new at every start),
// so the log still holds no address and yet tells one client's flood from many clients' turns.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

class RefusalLog
{
public:
    using Clock = std::chrono::steady_clock;

    // a_salt makes the pseudonyms; the service draws it at random.
    explicit RefusalLog(std::string a_salt);

    // One refusal of a_client: a_status and a_kind as in a request's log line ("429", "limited").
    void Count(const std::string& a_client, int a_status, const char* a_kind);
    // Writes one line per client and kind counted since the last flush, and starts afresh.
    // a_seconds: the length of the interval, for the line.
    void Flush(double a_seconds);

    // The pseudonym a_client gets in the lines.
    std::string PseudonymOf(const std::string& a_client) const;

private:
    // Past this many clients in one interval, the rest are summed as one.
    static constexpr std::size_t c_maxEntries = 4096;

    const std::string m_salt;
    std::mutex m_mutex;
    std::map<std::pair<std::string, std::pair<int, std::string>>, std::uint64_t> m_counts;
};
