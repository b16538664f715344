// Where the squad stands before a fight: the spread rows of the set-up and the two presets, all
// inside the formation area. The squad faces right, so the front is the area's largest x; ranged
// fighters always stand behind the others.
#pragma once

#include <vector>

#include "platform/Math.h"

enum class eFormation
{
    eSpread, // the whole area in even rows, as a fight is set up
    eLine,   // ranks as long as the area is high, as few as the squad needs
    eWedge   // a point towards the enemy, widening to the back
};

class FormationLayout
{
public:
    // Closest spacing of the area's grid in world units: columns front to back, rows up and down.
    // Neighbours stay out of the 0.5 units within which fighters push each other apart (a fighter's
    // depth follows its height, so rows count √2 times their spacing).
    static constexpr float c_minColumnGap = 0.55f;
    static constexpr float c_minRowGap = 0.36f;

    // One position per soldier, in the order of a_ranged (true: the soldier fights from range).
    // Every position lies inside the area from a_min to a_max; no two overlap while the squad
    // fits the area's grid.
    static std::vector<Vec2> Arrange(eFormation a_kind, const std::vector<bool>& a_ranged, const Vec2& a_min,
                                     const Vec2& a_max);
    // Every point of the area's grid, front column first, each column top to bottom.
    static std::vector<Vec2> Grid(const Vec2& a_min, const Vec2& a_max);
    // True when two fighters standing there would push each other apart.
    static bool Overlaps(const Vec2& a_a, const Vec2& a_b);
    static Vec2 Clamp(const Vec2& a_pos, const Vec2& a_min, const Vec2& a_max);
};
