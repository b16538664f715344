// The soldier panel on the in-game screen: the selected soldier's name, figure and numbers, the
// weapon, shield and helmet buttons with the spare-item counts, the day caption and the menu button.
#pragma once

#include "platform/Math.h"

class Scene;
class GUIMainMenu;

class SoldierPanel
{
public:
    // Builds the panel in front of the in-game view, sets a_menu's panel handles and binds its buttons.
    static void Build(Scene& a_scene, GUIMainMenu& a_menu);

    // The panel's rectangle relative to the in-game view's centre: the lower right of the screen, the
    // roster list to its left, the sector information and the action button above it.
    static constexpr Vec3 c_panelCentre{13.8f, -38.15f, 0};
    static constexpr Vec2 c_panelSize{27.6f, 23.7f};
};
