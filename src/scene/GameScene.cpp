#include "scene/GameScene.h"

#include "campaign/GUIMainMenu.h"
#include "campaign/GameLoop.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Camera.h"
#include "platform/ClipArea.h"
#include "platform/EdgeAnchor.h"
#include "platform/Scene.h"
#include "presentation/AudioBox.h"
#include "presentation/GUI3dButton.h"
#include "presentation/GUI3dMaster.h"
#include "presentation/SteamStuff.h"
#include "scene/BattleScreen.h"
#include "scene/CameraViews.h"
#include "scene/EndScreen.h"
#include "scene/InventoryScreen.h"
#include "scene/ListTemplates.h"
#include "scene/MapScreen.h"
#include "scene/MenuScreen.h"
#include "scene/PopupScreen.h"
#include "scene/RestScreen.h"
#include "scene/SceneParts.h"
#include "scene/SoldierPanel.h"
#include "scene/SoundClips.h"

void GameScene::Build(Scene& a_scene, const GameSceneOptions& a_options)
{
    // The game starts on the menu view.
    SceneObject* cam = a_scene.CreateObject("MainCamera");
    cam->SetPosition(CameraViews::c_menu);
    Camera* camera = cam->AddComponent<Camera>();
    camera->m_orthographicSize = CameraViews::c_orthoSize;
    camera->m_designAspect = CameraViews::c_designAspect;

    // The single components every screen finds at creation.
    SceneObject* hub = a_scene.CreateObject("GameLogic");
    hub->AddComponent<GameLoop>();
    hub->AddComponent<LoadSaveGame>();
    GUIMainMenu* menu = hub->AddComponent<GUIMainMenu>();
    a_scene.CreateObject("SteamStuff")->AddComponent<SteamStuff>();

    // No sound of its own: every button's handler plays its click, once.
    a_scene.CreateObject("GUI3dMaster")->AddComponent<GUI3dMaster>();

    SceneObject* sound = a_scene.CreateObject("AudioBox");
    auto* box = sound->AddComponent<AudioBox>();
    for (const char* name : SoundClips::c_names)
        box->m_clips.push_back({name, name});

    MenuScreen::Build(a_scene, *menu, a_options.showLog);
    MapScreen::Build(a_scene);
    ListTemplates::Build(a_scene, *hub->GetComponent<GameLoop>());
    SoldierPanel::Build(a_scene, *menu);
    InventoryScreen::Build(a_scene, *menu);
    BattleScreen::Build(a_scene);
    RestScreen::Build(a_scene);
    PopupScreen::Build(a_scene, *menu);
    EndScreen::Build(a_scene);

    // The turn's buttons on the map and the battlefield.
    if (SceneObject* action = SceneParts::Find(a_scene, "BtnBattleTravel"))
    {
        MenuScreen::Bind(*action, *menu, &GUIMainMenu::BtnBattleTravel);
        menu->m_btnTravelRestAttack = action->GetHandle();
    }
    if (SceneObject* begin = SceneParts::Find(a_scene, "BtnBeginBattle"))
        MenuScreen::Bind(*begin, *menu, &GUIMainMenu::BtnBeginBattle);
    for (const char* name : {"BtnBeginBattle", "battle_info", "battle_presets"})
        if (SceneObject* o = SceneParts::Find(a_scene, name)) menu->m_preBattleGui.push_back(o->GetHandle());
    // The map's "?" explains the map's symbols.
    if (SceneObject* help = SceneParts::Find(a_scene, "OnBtnMenu"))
        MenuScreen::Bind(*help, *menu, &GUIMainMenu::BtnHelp);
    // The buttons in the screens' top corners follow the screen's sides when its shape is not the
    // design's; everything else keeps the design's places.
    for (const char* corner : {"BtnMenu", "OnBtnMenu", "BtnCloseLoadSaveSettingsAbout"})
        if (SceneObject* o = SceneParts::Find(a_scene, corner))
        {
            GUI3dButton* shift = o->GetComponent<GUI3dButton>();
            if (!shift)
            {
                shift = o->AddComponent<GUI3dButton>();
                shift->m_clickAnimSize = 1.06f; // the short pop of every button
            }
            shift->m_changePosOnRatioChange = true;
        }
    if (SceneObject* rows = SceneParts::Find(a_scene, "soldier_rows"))
        menu->m_soldierBtnParent = rows->GetHandle();

    FitScreens(a_scene);
    a_scene.Commit();
}

void GameScene::FitScreens(Scene& a_scene)
{
    // The list parts join the screens they lie on, so that they clip and anchor with them.
    SceneObject* map = SceneParts::Find(a_scene, "MapScreen");
    SceneObject* inventory = SceneParts::Find(a_scene, "InventoryScreen");
    if (SceneObject* roster = SceneParts::Find(a_scene, "roster_panel"); roster && map)
        roster->SetParent(map);
    if (SceneObject* items = SceneParts::Find(a_scene, "inventory_room"); items && inventory)
        items->SetParent(inventory);

    // Each screen with the design heights above and below which its parts keep to the edges.
    struct Fit
    {
        const char* root;
        float orthoSize, topFrom, bottomFrom;
    };
    constexpr float c_none = 1000;
    constexpr Fit c_fits[] = {
        {"MenuScreen", CameraViews::c_orthoSize, 26, -40},
        {"MapScreen", CameraViews::c_orthoSize, 43.5f, -3},
        {"SoldierPanel", CameraViews::c_orthoSize, 43.5f, -3},
        {"InventoryScreen", CameraViews::c_orthoSize, 36, -40},
        {"PopupScreen", CameraViews::c_orthoSize, c_none, -c_none},
        {"EndScreen", CameraViews::c_orthoSize, c_none, -c_none},
        {"BattleScreen", CameraViews::c_battleOrthoSize, 3.5f, -3.5f},
        {"RestScreen", CameraViews::c_battleOrthoSize, c_none, -c_none},
    };
    for (const Fit& f : c_fits)
        if (SceneObject* root = SceneParts::Find(a_scene, f.root))
        {
            SceneParts::Screen(*root, f.orthoSize);
            SceneParts::AnchorEdges(*root, f.topFrom, f.bottomFrom);
        }
    // The inventory's card reaches from under the caption to above the back button.
    if (SceneObject* card = SceneParts::Find(a_scene, "inventory_card"))
    {
        EdgeAnchor* grow = card->AddComponent<EdgeAnchor>();
        grow->m_edge = {0, 0};
        grow->m_grow = {0, 1};
    }
}
