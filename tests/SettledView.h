// Test support: a screen that has just come into view takes no taps for a moment (the camera's
// glide and GUIMainMenu::c_viewSettle). Tests that tap through the real pointer path wait it out,
// as a player's eye would.
#pragma once

#include "campaign/GUIMainMenu.h"
#include "platform/Scene.h"

inline void WaitForSettledView(Scene& a_scene, float a_frame = 1.0f / 60.0f)
{
    const GUIMainMenu* menu = a_scene.FindComponent<GUIMainMenu>();
    for (int i = 0; menu && i < 600 && menu->IsViewSettling(); ++i)
        a_scene.Tick(a_frame);
}
