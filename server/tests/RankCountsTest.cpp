// The rank aggregate in memory: ranks and counts against counting by hand, across the table's
// growth.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "CampaignLimits.h"
#include "RankCounts.h"
#include "RankTree.h"
#include "RunResult.h"
#include "TestDraw.h"

namespace
{
} // namespace

// Inserts results one by one and compares rank and count with a plain pass over the same results,
// at several sizes so that answers are also checked after the table has grown.
TEST(RankCountsTest, RanksLikeCountingByHandWhileItGrows)
{
    RankCounts counts;
    TestDraw draw(88172645463325252ULL);
    std::vector<RunResult> stored;
    std::set<std::int64_t> nodes;
    // Spread wide (many nodes, many growths of the table) and bunched (many ties).
    for (int i = 0; i < 3000; ++i)
    {
        // Every third result comes from at most 7 * 4 * 3 = 84 combinations, so the 1000 drawn
        // this way are bound to repeat.
        const RunResult result =
            i % 3 == 0 ? RunResult(draw.Next(44, 50), draw.Next(307, 310), draw.Next(0, 2))
                       : RunResult(draw.Next(CampaignLimits::c_minDays, CampaignLimits::c_maxDays),
                                   draw.Next(CampaignLimits::c_minKills, CampaignLimits::c_maxKills),
                                   draw.Next(0, CampaignLimits::c_maxDeaths));
        const std::int64_t key = RankTree::KeyOf(result);
        ASSERT_GE(key, 0);
        counts.Insert(key);
        stored.push_back(result);
        // The set keeps each node once however many keys share it, which gives the node count
        // expected at the end.
        for (std::int64_t node : RankTree::UpdateNodes(key))
            nodes.insert(node);
        // Counting by hand walks all stored results, so it runs only at i = 0, 250, 500 and so on.
        if (i % 250 != 0) continue;
        for (int probe = 0; probe < 20; ++probe)
        {
            // Odd probes ask for a result already stored, which ties at least with itself; even
            // ones may fall between stored results.
            const RunResult asked =
                probe % 2 ? stored[static_cast<std::size_t>(draw.Next(0, i))]
                          : RunResult(draw.Next(44, 400), draw.Next(307, 700), draw.Next(0, 30));
            std::int64_t better = 0;
            for (const RunResult& r : stored)
                better += r.IsBetterThan(asked);
            const RankAnswer answer = counts.RankOf(RankTree::KeyOf(asked));
            ASSERT_EQ(answer.m_rank, better + 1) << "after " << i + 1;
            ASSERT_EQ(answer.m_count, static_cast<std::int64_t>(stored.size()));
        }
    }
    // A node entered twice while the table grew would make this count too high, and a lost one too
    // low.
    EXPECT_EQ(counts.GetNodeCount(), nodes.size());
}

TEST(RankCountsTest, NodeCountsAddUp)
{
    RankCounts counts;
    // With nothing stored a result still ranks first, out of a count of 0.
    EXPECT_EQ(counts.RankOf(0).m_rank, 1);
    EXPECT_EQ(counts.RankOf(0).m_count, 0);
    // As a store loads its rows: arbitrary nodes with counts, added more than once.
    for (std::int64_t node = 1; node < 5000; node += 7)
        counts.AddToNode(node * 1000003, node);
    // The second round must add to the first, not replace it: node 8 * 1000003 holds 8 and then 9.
    for (std::int64_t node = 1; node < 5000; node += 7)
        counts.AddToNode(node * 1000003, 1);
    for (std::int64_t node = 1; node < 5000; node += 7)
        ASSERT_EQ(counts.GetNode(node * 1000003), node + 1) << node;
    // 1000004 lies right beside the first node added, 1000003, but was never added itself, so it
    // reads as 0.
    EXPECT_EQ(counts.GetNode(1000004), 0);
    EXPECT_EQ(counts.GetNode(-5), 0);
    counts.AddToNode(-5, 3); // not a node: ignored
    EXPECT_EQ(counts.GetNode(-5), 0);
}
