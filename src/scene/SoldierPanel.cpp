#include "scene/SoldierPanel.h"

#include <iterator>
#include <string>
#include <vector>

#include "battle/CharAnim.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/MirrorSprite.h"
#include "localisation/LNGText.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "scene/CameraViews.h"
#include "scene/CharacterParts.h"
#include "scene/MenuScreen.h"
#include "scene/SceneParts.h"

namespace
{
// Layout in world units relative to the in-game view's centre; the screen is 56.25 x 100.
constexpr Color c_panel{0.12f, 0.14f, 0.12f, 0.92f};
constexpr Color c_buttonFace{0.24f, 0.29f, 0.22f, 1};
constexpr Color c_descColor{0.92f, 0.92f, 0.88f, 1};

const Vec3 c_dayPos{0, 47, 0};
const Vec3 c_menuPos{21.5f, 47, 0};
const Vec2 c_menuSize{11, 6};

// Texts of 15 pixels a line and buttons of 40 on a 390-pixel-wide phone (6.9 pixels a unit).
const Vec3 c_namePos{13.8f, -28.4f, 0};
constexpr float c_nameFont = 2.4f;
const Vec3 c_figurePos{5.0f, -42.6f, -0.5f};
constexpr float c_figureScale = 5.6f;
constexpr Color c_groundColor{0.05f, 0.06f, 0.05f, 0.55f};
const Vec3 c_descPos{18.7f, -36.6f, 0};
constexpr float c_descFont = 2.2f;
const Vec2 c_descBox{17, 13.4f};

constexpr float c_itemRowY = -46.8f;
const Vec2 c_itemButtonSize{8.6f, 6};
constexpr float c_counterFont = 2.3f;

// The slot buttons: handler, x, and the part of the panel's figure whose item the slot shows.
struct ItemButton
{
    const char* name;
    void (GUIMainMenu::*handler)();
    float x;
    Handle<SpriteView> CharAnim::*worn;
};

const ItemButton c_itemButtons[] = {
    {"BtnWeapon", &GUIMainMenu::BtnWeapon, 4.5f, &CharAnim::m_weaponSprite},
    {"BtnShield", &GUIMainMenu::BtnShield, 13.8f, &CharAnim::m_shieldSprite},
    {"BtnHelmet", &GUIMainMenu::BtnHelmet, 23.1f, &CharAnim::m_helmetSprite},
};
// On a slot button: the worn item's picture with the spare count on its corner, and its
// "DPS"/"ARM" figure, read at phone size too: two lines of the smallest readable text fill the chip.
constexpr float c_previewX = -2.6f;
constexpr float c_previewSize = 2.8f;
constexpr float c_slotStatsX = 1.6f;
constexpr float c_slotStatsFont = 2.2f;
const Vec2 c_slotStatsBox{4.4f, 5.2f};
const Vec2 c_slotCountPos{-2.1f, -1.2f};
constexpr Color c_chipColor{0.93f, 0.91f, 0.85f, 1};

CharAnim* BuildFigure(Scene& a_scene, SceneObject* a_root)
{
    SceneObject* figure = a_scene.CreateObject("soldier_anim", a_root);
    figure->SetLocalPosition(c_figurePos);
    figure->SetLocalScale({c_figureScale, c_figureScale, 1});
    CharAnim* anim = figure->AddComponent<CharAnim>();
    anim->m_animations = CharacterParts::FigureClips();
    CharacterParts::Add(a_scene, *figure, *anim);
    return anim;
}
} // namespace

void SoldierPanel::Build(Scene& a_scene, GUIMainMenu& a_menu)
{
    const Vec3 view{CameraViews::c_ingame.x, CameraViews::c_ingame.y, 0};
    SceneObject* root = a_scene.CreateObject("SoldierPanel");
    root->SetPosition(view);

    // The top bar: the day and the way to the menu.
    TextLabel* day = SceneParts::Label(a_scene, "day_caption", root, "", c_dayPos, 3.6f, {24, 5});
    day->m_color = MenuScreen::c_gold;
    a_menu.m_dayCaption = day->GetObject().GetComponentHandle<TextLabel>();
    SceneObject* menu =
        MenuScreen::TextButton(a_scene, "BtnMenu", root, "MENU", c_menuPos, c_menuSize, c_buttonFace, 2.4f);
    MenuScreen::Bind(*menu, a_menu, &GUIMainMenu::BtnMenu);

    SceneParts::Panel(a_scene, "soldier_panel", root, {c_panelCentre.x, c_panelCentre.y, 0.4f}, c_panelSize,
                      c_panel);

    TextLabel* name = SceneParts::Label(a_scene, "soldier_name", root, "", c_namePos, c_nameFont,
                                        {c_panelSize.x - 1.5f, c_nameFont * 1.3f});
    name->m_color = MenuScreen::c_gold;
    a_menu.m_txtSoldierName = name->GetObject().GetComponentHandle<TextLabel>();

    TextLabel* desc = SceneParts::Label(a_scene, "soldier_desc", root, "", c_descPos, c_descFont, c_descBox);
    desc->m_alignment = TextAlign::eLeft;
    desc->m_color = c_descColor;
    a_menu.m_txtSoldierDesc = desc->GetObject().GetComponentHandle<TextLabel>();

    SceneParts::Sprite(a_scene, "soldier_ground", root, "gui_shadow", {c_figurePos.x, c_figurePos.y, 0.2f},
                       {c_figureScale * 1.3f, c_figureScale * 0.12f}, "Background", 3)
        ->GetComponent<SpriteView>()
        ->m_color = c_groundColor;
    CharAnim* figure = BuildFigure(a_scene, root);
    a_menu.m_soldierAnim = figure->GetObject().GetComponentHandle<CharAnim>();

    // Weapon, shield, helmet: a button each, with the count of spare items of that kind on it.
    for (size_t i = 0; i < std::size(c_itemButtons); ++i)
    {
        const ItemButton& b = c_itemButtons[i];
        SceneObject* button = MenuScreen::TextButton(a_scene, b.name, root, "", {b.x, c_itemRowY, 0},
                                                     c_itemButtonSize, c_buttonFace, 1);
        MenuScreen::Bind(*button, a_menu, b.handler);
        // The item the soldier wears, mirrored from the figure, with its figure: seen without
        // taking it off. An empty slot shows the empty frame.
        TextLabel* stats = SceneParts::Label(a_scene, std::string(b.name) + "_stats", button, "",
                                             {c_slotStatsX, 0, -0.1f}, c_slotStatsFont, c_slotStatsBox);
        stats->m_sortingOrder = 3;
        // The figures are printed dark, as on the inventory's cards: they sit on a light chip.
        SceneObject* chip = SceneParts::Sprite(a_scene, std::string(b.name) + "_chip", button, "gui_panel",
                                               {c_slotStatsX, 0, -0.08f},
                                               {c_slotStatsBox.x + 0.1f, c_slotStatsBox.y}, "UI", 2);
        chip->GetComponent<SpriteView>()->m_color = c_chipColor;
        SceneObject* preview =
            SceneParts::Sprite(a_scene, std::string(b.name) + "_preview", button, "", {c_previewX, 0, -0.05f},
                               {c_previewSize, c_previewSize}, "UI", 2);
        auto* mirror = preview->AddComponent<MirrorSprite>();
        mirror->m_spriteToMirror = figure->*b.worn;
        mirror->m_statsTxt = stats->GetObject().GetComponentHandle<TextLabel>();
        mirror->m_dummySprite = "gui_slot";
        TextLabel* count =
            SceneParts::Label(a_scene, std::string(b.name) + "_count", button, "0",
                              {c_slotCountPos.x, c_slotCountPos.y, -0.1f}, c_counterFont, {2.8f, 2.6f});
        count->m_sortingOrder = 3;
        count->m_color = MenuScreen::c_text;
        a_menu.m_itemsCounter[i] = count->GetObject().GetComponentHandle<TextLabel>();
    }
}
