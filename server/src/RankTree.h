// The layout of the rank aggregate: a Fenwick tree of result counts over every (days, balance) a
// valid result can have, stored sparsely as (node, count) rows. Better results get smaller keys, so
// the number of stored results strictly better than a result is the prefix sum below its key.
// A prefix sum and an insert each touch at most c_maxPath nodes, however many results are stored.
#pragma once

#include <array>
#include <cstdint>

#include "CampaignLimits.h"

class RunResult;

class RankTree
{
public:
    static constexpr std::int64_t c_balanceSpan =
        std::int64_t{CampaignLimits::c_maxBalance} - CampaignLimits::c_minBalance + 1;
    static constexpr std::int64_t c_daySpan =
        std::int64_t{CampaignLimits::c_maxDays} - CampaignLimits::c_minDays + 1;
    // Keys run from 0 to c_keyCount - 1; tree nodes from 1 to c_keyCount.
    static constexpr std::int64_t c_keyCount = c_daySpan * c_balanceSpan;
    // Beside the tree, node 0 counts every stored result: the count in one row.
    static constexpr std::int64_t c_totalNode = 0;
    static constexpr int c_maxPath = 64;
    // Written beside a store's tree; a store built for another layout must not be read with this one.
    static constexpr std::int64_t c_layoutVersion = 2;
    static constexpr std::int64_t c_layoutId =
        (c_keyCount * 31 + CampaignLimits::c_minDays) * 16 + c_layoutVersion;

    // A fixed-capacity list of node numbers, in increasing order.
    struct Path
    {
        std::array<std::int64_t, c_maxPath> m_nodes{};
        int m_size = 0;

        const std::int64_t* begin() const { return m_nodes.data(); }
        const std::int64_t* end() const { return m_nodes.data() + m_size; }
    };

    // The key of a valid result (within CampaignLimits); -1 for one outside them.
    static std::int64_t KeyOf(const RunResult& a_result);
    // The nodes whose counts add up to the number of stored results with a key below a_key
    // (0 <= a_key <= c_keyCount; c_keyCount gives every stored result).
    static Path PrefixNodes(std::int64_t a_key);
    // The nodes that count a result with key a_key, c_totalNode first.
    static Path UpdateNodes(std::int64_t a_key);
};
