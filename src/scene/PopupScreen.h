// The popup screen in front of the popup view (caption, letter-by-letter body, OK button), and the
// animated message template shown in front of the in-game view.
#pragma once

class Scene;
class GUIMainMenu;

class PopupScreen
{
public:
    static void Build(Scene& a_scene, GUIMainMenu& a_menu);
};
