#include "battle/FormationLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float c_pushDistanceSqr = 0.25f; // fighters closer than 0.5 units push apart
constexpr int c_spreadPerRank = 6;         // the set-up's ranks: the area's height at
constexpr float c_spreadRowGap = 0.52f;    // ... this gap
constexpr float c_lineGap = 0.7f;          // widest gap within a rank of the line
constexpr float c_wedgeGap = 0.45f;        // gap within a column of the wedge

struct Area
{
    Vec2 min, max;
    int columns = 1, rows = 1;
    float columnStep = 0;

    Area(const Vec2& a_min, const Vec2& a_max) : min(a_min), max(a_max)
    {
        const float width = std::max(0.0f, max.x - min.x);
        const float height = std::max(0.0f, max.y - min.y);
        columns = 1 + static_cast<int>(std::floor(width / FormationLayout::c_minColumnGap));
        rows = 1 + static_cast<int>(std::floor(height / FormationLayout::c_minRowGap));
        columnStep = columns > 1 ? width / static_cast<float>(columns - 1) : 0.0f;
    }
    float Height() const { return std::max(0.0f, max.y - min.y); }
    // Column 0 stands at the front.
    float ColumnX(int a_column) const { return max.x - columnStep * static_cast<float>(a_column); }

    // a_count soldiers in one column, centred on the area's middle height, at most a_gap apart.
    void Column(int a_column, int a_count, float a_gap, std::vector<Vec2>& a_out) const
    {
        if (a_count <= 0) return;
        const float step = a_count > 1 ? std::min(a_gap, Height() / static_cast<float>(a_count - 1)) : 0.0f;
        const float top = (min.y + max.y) / 2 + step * static_cast<float>(a_count - 1) / 2;
        for (int i = 0; i < a_count; ++i)
            a_out.push_back({ColumnX(a_column), top - step * static_cast<float>(i)});
    }
};

// a_total split into a_parts shares that differ by at most one, the larger ones first.
std::vector<int> EvenSplit(int a_total, int a_parts)
{
    std::vector<int> out(static_cast<size_t>(std::max(a_parts, 0)), 0);
    for (int i = 0; i < a_total && a_parts > 0; ++i)
        ++out[static_cast<size_t>(i % a_parts)];
    return out;
}

int CeilDiv(int a_a, int a_b)
{
    return a_b > 0 ? (a_a + a_b - 1) / a_b : 0;
}

// Every column of the area, or one per soldier, all of the same height: what always fits.
std::vector<Vec2> EvenColumns(const Area& a_area, int a_count)
{
    std::vector<Vec2> out;
    const int columns = std::min(a_area.columns, std::max(a_count, 1));
    const std::vector<int> sizes = EvenSplit(a_count, columns);
    for (int c = 0; c < columns; ++c)
        a_area.Column(c, sizes[static_cast<size_t>(c)], c_spreadRowGap, out);
    return out;
}

// Melee ranks of at most a_perRank from the front, ranged ranks at the back; false when both do
// not fit side by side.
bool Ranks(const Area& a_area, int a_melee, int a_ranged, int a_perRank, float a_gap,
           std::vector<Vec2>& a_out)
{
    const int meleeRanks = CeilDiv(a_melee, a_perRank), rangedRanks = CeilDiv(a_ranged, a_perRank);
    if (meleeRanks + rangedRanks > a_area.columns) return false;
    const std::vector<int> melee = EvenSplit(a_melee, meleeRanks), ranged = EvenSplit(a_ranged, rangedRanks);
    for (int r = 0; r < meleeRanks; ++r)
        a_area.Column(r, melee[static_cast<size_t>(r)], a_gap, a_out);
    for (int r = 0; r < rangedRanks; ++r)
        a_area.Column(a_area.columns - rangedRanks + r, ranged[static_cast<size_t>(r)], a_gap, a_out);
    return true;
}

// Columns growing towards the back in the ratio 1 : 2 : 3 ...; false when the squad is too big.
bool Wedge(const Area& a_area, int a_count, std::vector<Vec2>& a_out)
{
    const int columns = std::min(
        a_area.columns, std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(a_count))))));
    if (a_count > columns * a_area.rows) return false;
    const float weights = static_cast<float>(columns * (columns + 1)) / 2;
    std::vector<float> want;
    std::vector<int> sizes;
    int placed = 0;
    for (int c = 0; c < columns; ++c)
    {
        want.push_back(static_cast<float>(a_count) * static_cast<float>(c + 1) / weights);
        sizes.push_back(std::min(a_area.rows, static_cast<int>(want.back())));
        placed += sizes.back();
    }
    // The rest go where the ratio is missed most, the point first on a tie.
    while (placed < a_count)
    {
        int best = -1;
        for (int c = 0; c < columns; ++c)
            if (sizes[static_cast<size_t>(c)] < a_area.rows &&
                (best < 0 ||
                 want[static_cast<size_t>(c)] - static_cast<float>(sizes[static_cast<size_t>(c)]) >
                     want[static_cast<size_t>(best)] - static_cast<float>(sizes[static_cast<size_t>(best)])))
                best = c;
        ++sizes[static_cast<size_t>(best)];
        ++placed;
    }
    for (int c = 0; c < columns; ++c)
        a_area.Column(c, sizes[static_cast<size_t>(c)], c_wedgeGap, a_out);
    return true;
}
} // namespace

std::vector<Vec2> FormationLayout::Arrange(eFormation a_kind, const std::vector<bool>& a_ranged,
                                           const Vec2& a_min, const Vec2& a_max)
{
    const Area area(a_min, a_max);
    const int count = static_cast<int>(a_ranged.size());
    const int ranged = static_cast<int>(std::count(a_ranged.begin(), a_ranged.end(), true));
    std::vector<Vec2> slots;
    bool done = false;
    switch (a_kind)
    {
    case eFormation::eSpread:
        done = Ranks(area, count - ranged, ranged, c_spreadPerRank, c_spreadRowGap, slots);
        break;
    case eFormation::eLine:
        done = Ranks(area, count - ranged, ranged, area.rows, c_lineGap, slots);
        break;
    case eFormation::eWedge:
        done = Wedge(area, count, slots);
        break;
    }
    if (!done) slots = EvenColumns(area, count);
    // Slots run front to back: the melee fighters take the first ones, the ranged ones the rest,
    // each group in its own order.
    std::vector<Vec2> out(a_ranged.size());
    size_t next = 0;
    for (bool wantRanged : {false, true})
        for (size_t i = 0; i < a_ranged.size(); ++i)
            if (a_ranged[i] == wantRanged) out[i] = Clamp(slots[next++], a_min, a_max);
    return out;
}

std::vector<Vec2> FormationLayout::Grid(const Vec2& a_min, const Vec2& a_max)
{
    const Area area(a_min, a_max);
    std::vector<Vec2> out;
    const float step = area.rows > 1 ? area.Height() / static_cast<float>(area.rows - 1) : 0.0f;
    for (int c = 0; c < area.columns; ++c)
        for (int r = 0; r < area.rows; ++r)
            out.push_back({area.ColumnX(c), a_max.y - step * static_cast<float>(r)});
    return out;
}

bool FormationLayout::Overlaps(const Vec2& a_a, const Vec2& a_b)
{
    const float dx = a_a.x - a_b.x, dy = a_a.y - a_b.y;
    return dx * dx + 2 * dy * dy < c_pushDistanceSqr;
}

Vec2 FormationLayout::Clamp(const Vec2& a_pos, const Vec2& a_min, const Vec2& a_max)
{
    return {std::clamp(a_pos.x, a_min.x, a_max.x), std::clamp(a_pos.y, a_min.y, a_max.y)};
}
