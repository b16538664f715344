// The menu in front of the menu view: title, page caption and close button above the pages (main
// page with its in-game group, load/save slots, settings, statistics, about, privacy), the credits,
// the version, the log display and the about/privacy links of the main page.
#pragma once

#include <string>

#include "platform/Math.h"

class Scene;
class SceneObject;
class GUIMainMenu;
class TextLabel;

class MenuScreen
{
public:
    // Builds the pages, sets a_menu's page handles and labels and binds the menu buttons to it.
    // With a_showLog the log display stands in the corner; players never see it otherwise.
    static void Build(Scene& a_scene, GUIMainMenu& a_menu, bool a_showLog = false);

    // Runs a_handler of the menu when the button's ClickHandler fires; the menu is held weakly.
    static void Bind(SceneObject& a_button, GUIMainMenu& a_menu, void (GUIMainMenu::*a_handler)());

    // A tappable panel with a centred caption of a language key (empty: no caption), shared by the
    // screens so that every button looks alike. The caption is the child "<name>_text".
    static SceneObject* TextButton(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                                   const std::string& a_lngKey, const Vec3& a_localPos, const Vec2& a_size,
                                   const Color& a_face, float a_fontSize);

    // The button that replays the player's best run, on a_parent at a_pos; with a_showWith it shows
    // only beside that object.
    static void WatchBestRunButton(Scene& a_scene, SceneObject* a_parent, const Vec3& a_pos,
                                   SceneObject* a_showWith);
    // The layout box of a button's caption: inside its frame with a margin, so that a larger text
    // size (which fills the box) never touches the frame.
    static constexpr Vec2 CaptionBox(const Vec2& a_buttonSize)
    {
        return {a_buttonSize.x - 1.6f, a_buttonSize.y - 1.4f};
    }

    static constexpr int c_slotCount = 7; // the autosave and six slots of the player's own

    // The menu screens' palette.
    static constexpr Color c_background{0.09f, 0.10f, 0.13f, 1};
    static constexpr Color c_card{0.14f, 0.16f, 0.21f, 0.96f};
    static constexpr Color c_buttonFace{0.23f, 0.29f, 0.38f, 1};
    static constexpr Color c_buttonPrimary{0.62f, 0.45f, 0.15f, 1};
    static constexpr Color c_buttonDanger{0.56f, 0.19f, 0.17f, 1};
    static constexpr Color c_buttonEdge{0.04f, 0.05f, 0.07f, 1};
    static constexpr Color c_gold{1.0f, 0.85f, 0.35f, 1};
    static constexpr Color c_text{0.95f, 0.95f, 0.95f, 1};
    static constexpr Color c_dim{0.60f, 0.63f, 0.70f, 1};
};
