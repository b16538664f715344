#include "RefusalLog.h"

#include <cstdio>
#include <vector>

#include "CheckValue.h"
#include "ServiceLog.h"

namespace
{
// Not an address, so no client can pass for it.
const std::string c_otherClients = "(others)";
} // namespace

RefusalLog::RefusalLog(std::string a_salt) : m_salt(std::move(a_salt)) {}

void RefusalLog::Count(const std::string& a_client, int a_status, const char* a_kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto key = std::make_pair(a_client, std::make_pair(a_status, std::string(a_kind)));
    auto it = m_counts.find(key);
    if (it == m_counts.end())
    {
        if (m_counts.size() >= c_maxEntries) key.first = c_otherClients;
        it = m_counts.emplace(std::move(key), 0).first;
    }
    ++it->second;
}

void RefusalLog::Flush(double a_seconds)
{
    decltype(m_counts) counts;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        counts.swap(m_counts);
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", a_seconds);
    for (const auto& [key, count] : counts)
    {
        const std::string client = key.first == c_otherClients ? c_otherClients : PseudonymOf(key.first);
        ServiceLog::Write("- - " + std::to_string(key.second.first) + " " + key.second.second + " refused " +
                          std::to_string(count) + " times in " + seconds + " s, client " + client);
    }
}

std::string RefusalLog::PseudonymOf(const std::string& a_client) const
{
    return CheckValue::Md5Hex(m_salt + a_client).substr(0, 12);
}
