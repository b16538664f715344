// The parts every drawn character is made of, and the clip lists of fighters and of figures that
// only stand or lie: one table for the battlefield, the soldier panel and the rest screen.
#pragma once

#include <vector>

#include "battle/Anim.h"
#include "platform/Math.h"

class Scene;
class SceneObject;
class CharAnim;
class SpriteView;

class CharacterParts
{
public:
    // Body poses: 0 standing, 1 striking, 2 and 3 running strides, 4 and 7 hurt, 5 lying, 6 breathing.
    // Every clip is above "idle" and "dead" above everything, so requests without override can win.
    static const std::vector<Anim>& FighterClips();
    static const std::vector<Anim>& FigureClips();

    // Adds the five part views (shield, body, head, helmet, weapon) as children of a_root, drawn on
    // the characters' sorting layer, and hands them to a_anim. The root stands at the feet; every
    // part is one world unit square before the root's scale.
    static void Add(Scene& a_scene, SceneObject& a_root, CharAnim& a_anim);
};
