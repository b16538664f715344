/*
 * Turns a result into one ordered key and lists the Fenwick nodes to read or update for it; both
 * walks move by the node's lowest set bit.
 */
#include "RankTree.h"

#include <algorithm>

#include "RunResult.h"

static_assert(RankTree::c_keyCount < (std::int64_t{1} << 62), "rank tree keys must fit an int64");

std::int64_t RankTree::KeyOf(const RunResult& a_result)
{
    const int balance = a_result.GetBalance();
    // An unchecked balance would spill into a neighbouring day's keys.
    if (a_result.m_days < CampaignLimits::c_minDays || a_result.m_days > CampaignLimits::c_maxDays ||
        balance < CampaignLimits::c_minBalance || balance > CampaignLimits::c_maxBalance)
        return -1;
    // Days major and ascending, balance minor and descending: smaller is better.
    return (std::int64_t{a_result.m_days} - CampaignLimits::c_minDays) * c_balanceSpan +
           (CampaignLimits::c_maxBalance - balance);
}

RankTree::Path RankTree::PrefixNodes(std::int64_t a_key)
{
    Path path;
    // Key 6 visits nodes 6 and 4, which cover keys 4 to 5 and 0 to 3.
    for (std::int64_t node = std::clamp<std::int64_t>(a_key, 0, c_keyCount); node > 0; node -= node & -node)
        path.m_nodes[path.m_size++] = node;
    std::reverse(path.m_nodes.begin(), path.m_nodes.begin() + path.m_size);
    return path;
}

RankTree::Path RankTree::UpdateNodes(std::int64_t a_key)
{
    Path path;
    if (a_key < 0 || a_key >= c_keyCount) return path;
    path.m_nodes[path.m_size++] = c_totalNode;
    // Nodes are one above keys: key 4 updates 5, 6, 8 and so on, so prefix 6 counts it once.
    for (std::int64_t node = a_key + 1; node <= c_keyCount; node += node & -node)
        path.m_nodes[path.m_size++] = node;
    return path;
}
