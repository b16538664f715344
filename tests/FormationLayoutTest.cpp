// Where the squad stands before a fight: the set-up's rows and the two presets, for squads of
// every size the game allows and every mix of ranged and melee fighters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/FormationLayout.h"

namespace
{
// The battle screen's formation area.
const Vec2 c_min{175.6f, -3.2f}, c_max{177.4f, -0.6f};

// One squad for the parameterised test, described by numbers so that the list of cases stays
// short.
struct SquadCase
{
    int count;
    int rangedEvery; // every n-th soldier fights from range; 0: none, 1: all
};

// Soldiers are counted from 0, so {5, 3} makes 0 and 3 ranged. The test for rangedEvery > 0 comes
// first and keeps the modulo from dividing by zero.
std::vector<bool> Squad(const SquadCase& a_case)
{
    std::vector<bool> ranged;
    for (int i = 0; i < a_case.count; ++i)
        ranged.push_back(a_case.rangedEvery > 0 && i % a_case.rangedEvery == 0);
    return ranged;
}

std::string Name(eFormation a_kind)
{
    return a_kind == eFormation::eSpread ? "spread" : a_kind == eFormation::eLine ? "line" : "wedge";
}
} // namespace

// Adds nothing to the base; it only ties the parameter type to the test and to the list of squads
// below.
class FormationLayoutCases : public ::testing::TestWithParam<SquadCase>
{
};

TEST_P(FormationLayoutCases, EverySoldierInsideNoTwoPushingApartRangedBehind)
{
    const std::vector<bool> ranged = Squad(GetParam());
    for (eFormation kind : {eFormation::eSpread, eFormation::eLine, eFormation::eWedge})
    {
        SCOPED_TRACE(Name(kind) + " of " + std::to_string(ranged.size()));
        const std::vector<Vec2> places = FormationLayout::Arrange(kind, ranged, c_min, c_max);
        ASSERT_EQ(places.size(), ranged.size());
        // Both start just outside the area, so a squad of one kind passes the last check: with no
        // ranged fighter, 174.6 lies behind any place.
        float frontmostRanged = c_min.x - 1, backmostMelee = c_max.x + 1;
        for (size_t i = 0; i < places.size(); ++i)
        {
            EXPECT_GE(places[i].x, c_min.x);
            EXPECT_LE(places[i].x, c_max.x);
            EXPECT_GE(places[i].y, c_min.y);
            EXPECT_LE(places[i].y, c_max.y);
            // Starting at i + 1 visits each pair once and never compares a soldier with himself.
            for (size_t j = i + 1; j < places.size(); ++j)
                EXPECT_FALSE(FormationLayout::Overlaps(places[i], places[j])) << i << " and " << j;
            if (ranged[i])
                frontmostRanged = std::max(frontmostRanged, places[i].x);
            else
                backmostMelee = std::min(backmostMelee, places[i].x);
        }
        // The front is at the larger x. Equality is allowed, so ranged and melee fighters may
        // share a column.
        EXPECT_LE(frontmostRanged, backmostMelee) << "no ranged fighter stands before a melee one";
    }
}

// From a single soldier to the full 24, with squads that are all melee (0), all ranged (1) and
// mixed in between.
INSTANTIATE_TEST_SUITE_P(Squads, FormationLayoutCases,
                         ::testing::Values(SquadCase{1, 0}, SquadCase{2, 2}, SquadCase{3, 0}, SquadCase{5, 3},
                                           SquadCase{9, 1}, SquadCase{12, 4}, SquadCase{17, 3}, SquadCase{24, 0},
                                           SquadCase{24, 5}, SquadCase{24, 2}, SquadCase{24, 1}));

TEST(FormationLayout, TheSetUpFillsTheAreaAndThePresetsDiffer)
{
    const std::vector<bool> ranged = Squad({24, 6});
    const std::vector<Vec2> spread = FormationLayout::Arrange(eFormation::eSpread, ranged, c_min, c_max);
    auto extent = [](const std::vector<Vec2>& a_places)
    {
        // Start values far beyond the area, so the first place replaces both.
        float lowest = 1e9f, highest = -1e9f;
        for (const Vec2& p : a_places)
        {
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
        }
        return highest - lowest;
    };
    // The area is 2.6 units high, from -3.2 to -0.6, and the spread has to use all of it.
    EXPECT_NEAR(extent(spread), c_max.y - c_min.y, 0.01f) << "from the top of the area to its foot";

    // The wedge's point: one column at the front, the fewest soldiers, widening backwards.
    const std::vector<Vec2> wedge = FormationLayout::Arrange(eFormation::eWedge, ranged, c_min, c_max);
    std::vector<int> perColumn;
    std::vector<float> columns;
    for (const Vec2& p : wedge)
    {
        // Places count as one column when their x differs by less than 0.0001, since computed
        // floats need not be identical.
        auto at = std::find_if(columns.begin(), columns.end(), [&](float x) { return std::abs(x - p.x) < 1e-4f; });
        if (at == columns.end())
        {
            columns.push_back(p.x);
            perColumn.push_back(1);
        }
        else
            ++perColumn[static_cast<size_t>(at - columns.begin())];
    }
    std::vector<size_t> order(columns.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indices rather than the columns themselves, so that columns and perColumn stay
    // matched. The largest x, the front, comes first.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return columns[a] > columns[b]; });
    ASSERT_GE(order.size(), 3u);
    // Neighbouring columns may be equal in number, but none may shrink towards the back. The
    // strict comparison after the loop rules out a plain block.
    for (size_t k = 1; k < order.size(); ++k)
        EXPECT_LE(perColumn[order[k - 1]], perColumn[order[k]]) << "column " << k << " from the front";
    EXPECT_LT(perColumn[order.front()], perColumn[order.back()]);
    EXPECT_FLOAT_EQ(columns[order.front()], c_max.x) << "the point at the front";
}

TEST(FormationLayout, TheGridCoversTheAreaWithoutOverlapAndClampPinsToTheEdge)
{
    const std::vector<Vec2> grid = FormationLayout::Grid(c_min, c_max);
    EXPECT_GE(grid.size(), 24u) << "room for the largest squad";
    for (size_t i = 0; i < grid.size(); ++i)
        for (size_t j = i + 1; j < grid.size(); ++j)
            EXPECT_FALSE(FormationLayout::Overlaps(grid[i], grid[j]));
    // One coordinate is too large and the other too small, so both bounds are tested: {180, -5}
    // becomes {177.4, -3.2}.
    const Vec2 pinned = FormationLayout::Clamp({180, -5}, c_min, c_max);
    EXPECT_FLOAT_EQ(pinned.x, c_max.x);
    EXPECT_FLOAT_EQ(pinned.y, c_min.y);
    // Two fighters push apart within 0.5 units, their depth following their height.
    EXPECT_TRUE(FormationLayout::Overlaps({0, 0}, {0.49f, 0}));
    // Exactly 0.5 apart no longer overlaps, so places may be set at that distance.
    EXPECT_FALSE(FormationLayout::Overlaps({0, 0}, {0.5f, 0}));
    // Height counts more than width: with a depth equal to the height, 0.35 up is about 0.495
    // apart and 0.36 about 0.509, on either side of 0.5.
    EXPECT_TRUE(FormationLayout::Overlaps({0, 0}, {0, 0.35f}));
    EXPECT_FALSE(FormationLayout::Overlaps({0, 0}, {0, 0.36f}));
}
