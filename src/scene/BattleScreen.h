// The battlefield in front of the battle view: the controller, fighter, projectile and message
// templates, the props, the spawn rectangles and the begin-battle button.
#pragma once

class Scene;

class BattleScreen
{
public:
    static void Build(Scene& a_scene);
};
