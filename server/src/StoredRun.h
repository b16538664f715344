// A posted run record as the store knows it: where its verification stands and, once verified,
// its place among the verified runs.
#pragma once

#include <cstdint>
#include <string>

struct StoredRun
{
    std::int64_t m_id = 0;
    std::string m_state;  // "pending", "verified" or "refused"
    bool m_known = false; // days, kills and deaths are set (the checker told them)
    int m_days = 0;
    int m_kills = 0;
    int m_deaths = 0;
    std::string m_reason;        // refused only
    std::int64_t m_rank = 0;     // verified only: 1 + the verified runs strictly better
    std::int64_t m_count = 0;    // verified only: the verified runs
    std::int64_t m_postedAt = 0; // Unix seconds
};
