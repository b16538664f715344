// The rank aggregate's layout: keys follow the best-run order, and prefix sums over the nodes
// count exactly the strictly better results.
#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "CampaignLimits.h"
#include "RankTree.h"
#include "RunResult.h"
#include "TestDraw.h"

namespace
{
// The aggregate as a store keeps it, in memory.
class MemoryTree
{
public:
    // Raises each node on the key's update path by one. A result outside the valid range has key
    // -1 and an empty path, so it would change nothing, not even the total.
    void Add(const RunResult& a_result)
    {
        for (std::int64_t node : RankTree::UpdateNodes(RankTree::KeyOf(a_result)))
            ++m_counts[node];
    }
    // Reads a single node instead of summing, which works because each added result also raises
    // c_totalNode.
    std::int64_t Total() const
    {
        auto it = m_counts.find(RankTree::c_totalNode);
        return it == m_counts.end() ? 0 : it->second;
    }
    // Counts the stored results whose key is smaller than a_key, leaving out a_key itself. As
    // smaller keys are better, this is the number of strictly better results, and a rank is that
    // plus one.
    std::int64_t SumBelow(std::int64_t a_key) const
    {
        std::int64_t sum = 0;
        for (std::int64_t node : RankTree::PrefixNodes(a_key))
        {
            auto it = m_counts.find(node);
            // Nodes that no result has touched are absent from the map and count as 0; looking
            // them up with find keeps a query from adding them.
            if (it != m_counts.end()) sum += it->second;
        }
        return sum;
    }

private:
    std::unordered_map<std::int64_t, std::int64_t> m_counts;
};
} // namespace

TEST(RankTreeTest, KeysFollowTheBestRunOrder)
{
    struct Case
    {
        RunResult a, b;
        int expected; // -1: a is better, 0: they rank together, 1: b is better
    };
    // The balance is kills minus deaths: 405 - 5 equals 400 - 0, so those two tie, while 400 - 5 =
    // 395 loses to 400. In the first case a balance of 301 beats 395 because the days are compared
    // first.
    const std::vector<Case> cases = {
        {{139, 310, 9}, {140, 400, 5}, -1},   // fewer days wins whatever the balance
        {{140, 400, 0}, {140, 400, 5}, -1},   // same days: greater balance
        {{140, 405, 5}, {140, 400, 0}, 0},    // equal balance ranks together
        {{141, 9000, 0}, {140, 307, 300}, 1}, // a day more never wins
        {{CampaignLimits::c_minDays, CampaignLimits::c_maxKills, 0},
         {CampaignLimits::c_minDays, CampaignLimits::c_minKills, CampaignLimits::c_maxDeaths},
         -1},
        {{CampaignLimits::c_maxDays, CampaignLimits::c_maxKills, 0},
         {CampaignLimits::c_minDays, CampaignLimits::c_minKills, CampaignLimits::c_maxDeaths},
         1},
    };
    for (const Case& c : cases)
    {
        const std::int64_t a = RankTree::KeyOf(c.a);
        const std::int64_t b = RankTree::KeyOf(c.b);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        // Both directions are asked because a tie shows only when neither result is better than
        // the other.
        EXPECT_EQ(c.a.IsBetterThan(c.b), c.expected < 0) << c.a.m_days << " vs " << c.b.m_days;
        EXPECT_EQ(c.b.IsBetterThan(c.a), c.expected > 0) << c.a.m_days << " vs " << c.b.m_days;
        // The key must agree with IsBetterThan in all three outcomes, a smaller key being the
        // better result. If the two drifted apart, ranks from the tree would differ from ranks
        // counted by comparing results.
        EXPECT_EQ(a < b, c.expected < 0);
        EXPECT_EQ(a == b, c.expected == 0);
        EXPECT_EQ(a > b, c.expected > 0);
    }
}

// Valid keys run from 0 for the best possible result to c_keyCount - 1 for the worst, and anything
// outside the limits gets -1.
TEST(RankTreeTest, KeysCoverExactlyTheValidResults)
{
    const RunResult best{CampaignLimits::c_minDays, CampaignLimits::c_maxKills, 0};
    const RunResult worst{CampaignLimits::c_maxDays, CampaignLimits::c_minKills, CampaignLimits::c_maxDeaths};
    EXPECT_EQ(RankTree::KeyOf(best), 0);
    EXPECT_EQ(RankTree::KeyOf(worst), RankTree::c_keyCount - 1);

    // Each entry breaks one limit by a single step. The last has one kill fewer than the worst
    // valid result at the same deaths, so its balance is one too low.
    const std::vector<RunResult> outside = {
        {CampaignLimits::c_minDays - 1, 400, 0},
        {CampaignLimits::c_maxDays + 1, 400, 0},
        {50, CampaignLimits::c_maxKills + 1, 0},
        {50, CampaignLimits::c_minKills - 1, CampaignLimits::c_maxDeaths}, // balance below the lowest
    };
    for (const RunResult& r : outside)
    {
        EXPECT_EQ(RankTree::KeyOf(r), -1) << r.m_days << "/" << r.m_kills << "/" << r.m_deaths;
        // Passing -1 on is allowed and yields no nodes, so a caller adding an invalid result
        // leaves the counts alone.
        EXPECT_EQ(RankTree::UpdateNodes(RankTree::KeyOf(r)).m_size, 0);
    }
}

TEST(RankTreeTest, PrefixSumsCountTheStrictlyBetterResults)
{
    // Results bunched like real ones (many ties), plus the corners of the valid range.
    TestDraw draw(12345);
    // The 3000 drawn results and the two corners make 3002, with the corners using the first and
    // the last key.
    std::vector<RunResult> stored;
    for (int i = 0; i < 3000; ++i)
        stored.emplace_back(draw.Next(CampaignLimits::c_minDays, 90),
                            draw.Next(CampaignLimits::c_minKills, 340), draw.Next(0, 12));
    stored.emplace_back(CampaignLimits::c_minDays, CampaignLimits::c_maxKills, 0);
    stored.emplace_back(CampaignLimits::c_maxDays, CampaignLimits::c_minKills, CampaignLimits::c_maxDeaths);

    MemoryTree tree;
    for (const RunResult& r : stored)
        tree.Add(r);

    // The first 300 probes are stored results themselves, so each has at least one tie, which must
    // not be counted as better.
    std::vector<RunResult> probes(stored.begin(), stored.begin() + 300);
    probes.emplace_back(CampaignLimits::c_minDays, CampaignLimits::c_maxKills, 0);
    probes.emplace_back(60, 330, 0);
    probes.emplace_back(CampaignLimits::c_maxDays, CampaignLimits::c_minKills, CampaignLimits::c_maxDeaths);
    for (const RunResult& probe : probes)
    {
        std::int64_t better = 0;
        for (const RunResult& r : stored)
            if (r.IsBetterThan(probe)) ++better;
        EXPECT_EQ(tree.SumBelow(RankTree::KeyOf(probe)), better)
            << probe.m_days << "/" << probe.m_kills << "/" << probe.m_deaths;
    }
    // c_keyCount is one past the last key. As the bound is exclusive, this is the argument that
    // takes in the worst result too, and the sum must equal the separately kept total.
    EXPECT_EQ(tree.SumBelow(RankTree::c_keyCount), static_cast<std::int64_t>(stored.size()));
    EXPECT_EQ(tree.Total(), static_cast<std::int64_t>(stored.size()));
}

TEST(RankTreeTest, PathsStayLogarithmic)
{
    // Finds the smallest power of two that reaches c_keyCount; 1000 keys, for example, would give
    // 10 bits, since 512 is too small and 1024 is enough.
    int bits = 0;
    while ((std::int64_t{1} << bits) < RankTree::c_keyCount)
        ++bits;
    TestDraw draw(99);
    for (int i = 0; i < 2000; ++i)
    {
        // The cast comes before the multiplication because 2^30 * 1021 does not fit in 32 bits.
        // The remainder then brings the product back into the valid keys.
        const std::int64_t key =
            (static_cast<std::int64_t>(draw.Next(0, 1 << 30)) * 1021) % RankTree::c_keyCount;
        // Each node on a path is one counter to read or write, so this bounds the cost of a query,
        // and the next line that of an insert.
        EXPECT_LE(RankTree::PrefixNodes(key).m_size, bits + 1);
        EXPECT_LE(RankTree::UpdateNodes(key).m_size, bits + 1);
    }
    // The bound past the last key is not reached by the draws above, so its path is checked
    // separately.
    EXPECT_LE(RankTree::PrefixNodes(RankTree::c_keyCount).m_size, bits + 1);
}
