// The popup screen in front of the popup view (caption, letter-by-letter body, OK button), and the
// animated message template shown in front of the in-game view; the question dialog and the input
// shield, which ride on the camera over whatever screen is shown.
#pragma once

class Scene;
class GUIMainMenu;

class PopupScreen
{
public:
    static void Build(Scene& a_scene, GUIMainMenu& a_menu);

private:
    static void BuildDialog(Scene& a_scene, GUIMainMenu& a_menu);
};
