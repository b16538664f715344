/*
 * Builds the in-game map screen in one pass and wires it to a single GUIMap component. The parts
 * hang under a root placed at the in-game view's centre, so their positions are offsets from it,
 * while the grid corners handed to GUIMap are world positions. The map object comes first because
 * the later steps store handles to their parts in its fields. The menu button's click reaches
 * GUIMap through a handle as well.
 */
#include "scene/MapScreen.h"

#include <string>

#include "campaign/GUIMap.h"
#include "localisation/LNGText.h"
#include "platform/BoxCollider.h"
#include "platform/ClickHandler.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "scene/CameraViews.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"

namespace
{
constexpr int c_neutralMarkers = 4; // at most four free neighbours
constexpr int c_enemyMarkers = 4;
const Color c_panel{0.12f, 0.14f, 0.12f, 0.92f};
// The panel spans x 0 to 27.6 and y -18.3 to -3.9, which leaves one unit below the grid's bottom
// edge at -2.9.
const Vec3 c_infoCentre{13.8f, -11.1f, 0.4f};
const Vec2 c_infoSize{27.6f, 14.4f};
// The button is 6 high, so it reaches from -19.3 down to -25.3, one unit under the information
// panel. Moving or resizing the panel means moving this too.
constexpr float c_actionY = -22.3f;
constexpr float c_infoFont = 2.2f; // six lines: 15 pixels a line on a 390-pixel-wide phone
const Color c_hintColour{1.0f, 0.85f, 0.35f, 1};
} // namespace

void MapScreen::Build(Scene& a_scene)
{
    const Vec3 view{CameraViews::c_ingame.x, CameraViews::c_ingame.y, 0};
    SceneObject* root = a_scene.CreateObject("MapScreen");
    root->SetPosition(view);

    // 5.8 * 8 = 46.4 units, so the grid runs from -23.2 to 23.2 across and from -2.9 to 43.5
    // upwards.
    const float size = c_cell * 8;
    const Vec3 bottomLeft = view + Vec3(c_gridLeft, c_gridBottom, 0);

    // The map object: hittable over the whole grid, and without children of its own (fog only).
    SceneObject* mapObj = a_scene.CreateObject("map", root);
    // The collider is centred on its object, so the object sits at the grid's middle and not at
    // its corner.
    mapObj->SetPosition(bottomLeft + Vec3(size / 2, size / 2, 0));
    mapObj->SetLayer(SceneLayers::c_buttons);
    mapObj->AddComponent<BoxCollider>()->m_size = {size, size, 0.2f};
    GUIMap* map = mapObj->AddComponent<GUIMap>();
    map->m_bottomLeftCorner = bottomLeft;
    map->m_upRightCorner = bottomLeft + Vec3(size, size, 0);
    // Half a cell, 2.9 units each way, leads from a cell's lower-left corner to its centre; the
    // negative z brings the selector forward.
    map->m_selectorOffset = {c_cell / 2, c_cell / 2, -0.2f};

    // The picture is centred at x 0, which matches the grid only while c_gridLeft is minus half
    // the grid's size. Changing c_gridLeft alone would shift the cells and leave the picture
    // behind.
    SceneObject* art = SceneParts::Sprite(a_scene, "map_art", root, "gui_map",
                                          {0, c_gridBottom + size / 2, 0.5f}, {size, size}, "Background", 0);
    (void)art;

    // The selector, the markers and the fog template start at y 1000, far above the grid's top at
    // 43.5, so none shows on a cell before it is placed. Their sorting orders stack them within
    // one cell: fog 1, neutral and enemy markers 2, player 3, conquered sector 4, selector 5.
    map->m_selector = SceneParts::Sprite(a_scene, "map_selector", root, "gui_selector", {0, 1000, 0},
                                         {c_cell, c_cell}, "Effects", 5)
                          ->GetHandle();
    map->m_sectorPlayer = SceneParts::Sprite(a_scene, "marker_player", root, "gui_marker_player",
                                             {0, 1000, 0}, {c_cell * 0.8f, c_cell * 0.8f}, "Effects", 3)
                              ->GetHandle();
    map->m_conqueredEnemySector =
        SceneParts::Sprite(a_scene, "marker_conquered", root, "gui_marker_conquered", {0, 1000, 0},
                           {c_cell, c_cell}, "Effects", 4)
            ->GetHandle();
    for (int i = 0; i < c_neutralMarkers; ++i)
        map->m_sectorNeutral.push_back(SceneParts::Sprite(a_scene, "marker_neutral_" + std::to_string(i),
                                                          root, "gui_marker_neutral", {0, 1000, 0},
                                                          {c_cell * 0.7f, c_cell * 0.7f}, "Effects", 2)
                                           ->GetHandle());
    for (int i = 0; i < c_enemyMarkers; ++i)
        map->m_sectorEnemy.push_back(SceneParts::Sprite(a_scene, "marker_enemy_" + std::to_string(i), root,
                                                        "gui_marker_enemy", {0, 1000, 0},
                                                        {c_cell * 0.7f, c_cell * 0.7f}, "Effects", 2)
                                         ->GetHandle());
    SceneObject* fog =
        SceneParts::Sprite(a_scene, "fog", root, "gui_fog", {0, 1000, 0}, {c_cell, c_cell}, "Effects", 1);
    fog->SetActive(false); // a template
    map->m_fogTemplate = fog->GetHandle();

    // Right of the roster: the sector information, then the action button with its caption (the
    // caption's parent is the button).
    SceneObject* info =
        SceneParts::Panel(a_scene, "sector_info_panel", root, c_infoCentre, c_infoSize, c_panel);
    map->m_guiSectorInfo = info->GetHandle();
    // The text is a child of the root and not of the panel, so it repeats the panel's centre;
    // taking 0.4 off z puts it in front of the panel.
    TextLabel* infoText =
        SceneParts::Label(a_scene, "sector_info_text", root, "", c_infoCentre - Vec3(0, 0, 0.4f), c_infoFont,
                          {c_infoSize.x - 2, c_infoSize.y - 1});
    infoText->m_alignment = TextAlign::eLeft;
    map->m_txtSectorInfo = infoText->GetObject().GetComponentHandle<TextLabel>();

    SceneObject* action =
        SceneParts::Button(a_scene, "BtnBattleTravel", root, "gui_button_action",
                           {c_infoCentre.x, c_actionY, 0}, {c_infoSize.x, 6}, SceneLayers::c_ui);
    TextLabel* caption =
        SceneParts::Label(a_scene, "action_caption", action, "", {0, 0, -0.1f}, 2.8f, {24, 4});
    map->m_txtSectorInfoButton = caption->GetObject().GetComponentHandle<TextLabel>();
    // The wheel lies behind the button: it shows through only while the button is away, in the
    // second after a move when the map takes no new orders.
    map->m_busyWheel = SceneParts::Sprite(a_scene, "busy_wheel", root, "gui_busy",
                                          {c_infoCentre.x, c_actionY, 0.1f}, {4.6f, 4.6f}, "UI", -1)
                           ->GetHandle();

    // The map's menu panel, shown instead of the sector information: how to go on from here.
    SceneObject* menu = SceneParts::Panel(a_scene, "map_menu_panel", root, c_infoCentre, c_infoSize, c_panel);
    TextLabel* hint = SceneParts::Label(a_scene, "map_menu_text", menu, "", {0, 0, -0.4f}, 2.2f,
                                        {c_infoSize.x - 3, c_infoSize.y - 1.2f});
    hint->m_color = c_hintColour;
    hint->GetObject().AddComponent<LNGText>()->m_lngKey = "MAP_INFO";
    // The menu panel has the same centre and size as the sector information, so the two would
    // overlap if both were active. Its text is its child and is hidden with it.
    menu->SetActive(false);
    map->m_guiMenu = menu->GetHandle();
    SceneObject* menuBtn = SceneParts::Button(a_scene, "OnBtnMenu", root, "gui_button_menu", {-22, 47, 0},
                                              {9, 6}, SceneLayers::c_ui);
    SceneParts::Label(a_scene, "map_menu_caption", menuBtn, "?", {0, 0, -0.1f}, 3.8f, {8, 5});
    Handle<GUIMap> mapHandle = mapObj->GetComponentHandle<GUIMap>();
    // The click handler holds a handle instead of a pointer, so a click after the map component is
    // gone does nothing. SceneParts::Button has to supply the ClickHandler, as the result is used
    // without a check.
    menuBtn->GetComponent<ClickHandler>()->m_onClick = [mapHandle]
    {
        if (GUIMap* m = mapHandle.Get()) m->OnBtnMenu();
    };
}
