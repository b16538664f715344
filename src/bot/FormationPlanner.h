// The bot's formation: the drags that stand the squad in two tight groups, the melee fighters in
// front and the ranged ones behind, worked out on the game's rule of which soldier a drag takes.
#pragma once

#include <vector>

#include "platform/Math.h"

class FormationPlanner
{
public:
    // The battlefield as the battle screen builds it (world units).
    struct Battlefield
    {
        Vec2 min, max;          // the squad's rectangle: a soldier's feet stay inside it
        float enemyMiddleY = 0; // level with the middle of the enemy's rectangle
        float boxHalfWidth = 0; // a soldier's collider, centred above the feet
        float boxCentreY = 0;   // ... this far
        float dragLift = 0;     // a dragged soldier stands this far below the pointer
    };
    // A left fighter as it stands, in battle order.
    struct Figure
    {
        float x = 0, y = 0;
        bool ranged = false;
    };
    // One drag: a_soldier (its index among the figures) to the feet position (x, y).
    struct Move
    {
        int soldier = 0;
        float x = 0, y = 0;
    };

    explicit FormationPlanner(const Battlefield& a_field) : m_field(a_field) {}

    // The drags, in order, that leave every figure in its group inside the squad's rectangle; none
    // when no plan was found. a_lean moves the groups up or down, a_variant is another try at the
    // same battle standing differently.
    std::vector<Move> Plan(const std::vector<Figure>& a_figures, float a_lean, int a_variant) const;

private:
    // Where the two groups stand: index 0 the melee fighters, 1 the ranged ones; the first soldier
    // of a group at (x, y), the next ones each a step higher up.
    struct Layout
    {
        float x[2] = {0, 0};
        float y[2] = {0, 0};
        float step[2] = {0, 0};
    };

    bool Hides(const Figure& a_front, const Figure& a_back) const;
    int FirstReachable(const std::vector<Figure>& a_figures) const;
    bool Simulate(std::vector<Figure> a_figures, const Layout& a_layout, bool a_direct, float a_stackX,
                  float a_stackY, std::vector<Move>& a_moves) const;
    std::vector<Layout> Layouts(const std::vector<Figure>& a_figures, float a_lean, int a_variant) const;

    Battlefield m_field;
};
