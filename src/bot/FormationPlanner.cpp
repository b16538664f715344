#include "bot/FormationPlanner.h"

#include <algorithm>
#include <cmath>

// The drag command takes the first soldier (in battle order) whose middle the pointer reaches
// before any other figure, and a figure stands in front of those standing higher up. So a soldier
// can be moved only while every soldier before it is hidden. The plan: hide everyone in a stack
// over the last soldier (restacked elsewhere first when that spot is in the way), in the order they
// are to leave it, then take them off one by one into two tight groups, the melee fighters in
// front and the ranged ones behind. A group's first soldier stays in view, so each group is begun
// only when the soldiers still to move all come before it in battle order.
namespace
{
// A stack is this tall, so that its foot hides every soldier in it.
constexpr float c_stackBand = 0.12f;
constexpr float c_minStackStep = 0.002f;
// A restack at the side of the rectangle stands this far in from its edge.
constexpr float c_stackInset = 0.45f;
// A group stands this close, level with the middle of the enemy's side: the enemies reach it one
// after another and everyone in it strikes the same one.
constexpr float c_groupStep = 0.03f;
} // namespace

bool FormationPlanner::Hides(const Figure& a_front, const Figure& a_back) const
{
    return std::fabs(a_front.x - a_back.x) <= m_field.boxHalfWidth && a_front.y < a_back.y &&
           a_front.y >= a_back.y - m_field.boxCentreY;
}

int FormationPlanner::FirstReachable(const std::vector<Figure>& a_figures) const
{
    for (size_t i = 0; i < a_figures.size(); ++i)
    {
        bool hidden = false;
        for (size_t j = 0; j < a_figures.size() && !hidden; ++j)
            hidden = j != i && Hides(a_figures[j], a_figures[i]);
        if (!hidden) return static_cast<int>(i);
    }
    return -1;
}

// Simulates the plan for a_layout, the stack over the last soldier where it stands (a_direct) or
// restacked at (a_stackX, a_stackY); true with the moves when every soldier reaches its group.
bool FormationPlanner::Simulate(std::vector<Figure> a_figures, const Layout& a_layout, bool a_direct,
                                float a_stackX, float a_stackY, std::vector<Move>& a_moves) const
{
    const float maxY = m_field.max.y;
    const int n = static_cast<int>(a_figures.size());
    const int base = n - 1;
    const bool baseRanged = a_figures[base].ranged;
    int other = -1; // the last soldier of the other kind: the first of the second group
    for (int i = 0; i < n; ++i)
        if (a_figures[i].ranged != baseRanged) other = i;

    // The order of leaving the stack; rank 0 is the base at the stack's foot.
    std::vector<int> rank(static_cast<size_t>(n), 0);
    int r = 1;
    for (int i = n - 2; i > other; --i)
        rank[static_cast<size_t>(i)] = r++;
    if (other >= 0) rank[static_cast<size_t>(other)] = r++;
    for (int i = other - 1; i >= 0; --i)
        rank[static_cast<size_t>(i)] = r++;

    const float gatherX = a_figures[base].x, gatherY = a_figures[base].y;
    const float stackX = a_direct ? gatherX : a_stackX;
    const float stackY = a_direct ? gatherY : a_stackY;
    const float spread = static_cast<float>(std::max(1, n - 1));
    const float gatherStep = std::min(c_stackBand, maxY - gatherY) / spread;
    const float stackStep = std::min(c_stackBand, maxY - stackY) / spread;
    if (stackStep < c_minStackStep || (!a_direct && gatherStep < c_minStackStep)) return false;

    enum class Phase
    {
        eGather,
        eStack,
        eGroups
    };
    Phase phase = a_direct ? Phase::eStack : Phase::eGather;
    int gathered = 0, placed = 0;
    int filled[2] = {0, 0};
    std::vector<bool> done(static_cast<size_t>(n), false);
    a_moves.clear();
    for (int guard = 0; guard < 4 * n + 4; ++guard)
    {
        const int p = FirstReachable(a_figures);
        if (p < 0) return false;
        Move m{p, 0, 0};
        if (phase == Phase::eGather)
        {
            if (p != base)
                m = {p, gatherX, gatherY + gatherStep * static_cast<float>(++gathered)};
            else
            {
                m = {p, stackX, stackY};
                phase = Phase::eStack;
            }
        }
        else if (phase == Phase::eStack && p != base)
            m = {p, stackX, stackY + stackStep * static_cast<float>(rank[static_cast<size_t>(p)])};
        else
        {
            phase = Phase::eGroups;
            if (done[static_cast<size_t>(p)]) return false;
            const int k = a_figures[p].ranged ? 1 : 0;
            m = {p, a_layout.x[k], a_layout.y[k] + a_layout.step[k] * static_cast<float>(filled[k]++)};
            done[static_cast<size_t>(p)] = true;
            ++placed;
        }
        a_figures[p].x = m.x;
        a_figures[p].y = m.y;
        a_moves.push_back(m);
        if (placed == n) return true;
    }
    return false;
}

// Layouts in order of preference: the melee group as far forward as it can, the ranged one at
// the back, both level with the middle of the enemy's side (a_lean up or down), then moved further.
std::vector<FormationPlanner::Layout> FormationPlanner::Layouts(const std::vector<Figure>& a_figures,
                                                                float a_lean, int a_variant) const
{
    const Vec2 lo = m_field.min, hi = m_field.max;
    // Another try at the same battle stands the groups a little differently.
    constexpr float c_variantSteps[] = {1.0f, 0.4f, 1.7f};
    constexpr float c_variantShifts[] = {0.0f, -0.4f, 0.4f, -0.8f, 0.8f};
    const float groupStep = c_groupStep * c_variantSteps[a_variant % 3];
    const float centreY = m_field.enemyMiddleY + a_lean + c_variantShifts[(a_variant / 3) % 5];
    int count[2] = {0, 0};
    for (const Figure& f : a_figures)
        ++count[f.ranged ? 1 : 0];
    std::vector<Layout> out;
    for (float shift : {0.0f, -0.7f, 0.7f, -1.1f, 1.1f})
        for (float meleeX : {hi.x, hi.x - 0.4f, hi.x - 0.8f})
            for (float rangedX : {lo.x, lo.x + 0.4f})
            {
                if (count[0] > 0 && count[1] > 0 && meleeX - rangedX < 2 * m_field.boxHalfWidth + 0.02f)
                    continue;
                Layout l;
                l.x[0] = meleeX;
                l.x[1] = rangedX;
                for (int k = 0; k < 2; ++k)
                {
                    const float gaps = static_cast<float>(std::max(1, count[k] - 1));
                    l.step[k] = std::min(groupStep, (hi.y - lo.y) / gaps);
                    const float height = l.step[k] * gaps;
                    l.y[k] = std::clamp(centreY + shift - height / 2, lo.y, hi.y - height);
                }
                out.push_back(l);
            }
    return out;
}

std::vector<FormationPlanner::Move> FormationPlanner::Plan(const std::vector<Figure>& a_figures, float a_lean,
                                                           int a_variant) const
{
    const Vec2 lo = m_field.min, hi = m_field.max;
    std::vector<Move> moves;
    const std::vector<Layout> layouts = Layouts(a_figures, a_lean, a_variant);
    if (a_figures.empty() || layouts.empty()) return {};
    for (const Layout& l : layouts)
        if (Simulate(a_figures, l, true, 0, 0, moves)) return moves;
    // The last soldier stands in the way: restack somewhere else first.
    const Layout& l = layouts.front();
    for (float x : {(lo.x + hi.x) / 2, lo.x + c_stackInset, hi.x - c_stackInset})
        for (float y = lo.y; y + c_stackBand <= hi.y + 1e-4f; y += 0.3f)
            if (Simulate(a_figures, l, false, x, y, moves)) return moves;
    return {};
}
