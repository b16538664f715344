#include "scene/GameScene.h"

#include "campaign/GameLoop.h"
#include "persistence/LoadSaveGame.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "presentation/AudioBox.h"
#include "presentation/GUI3dMaster.h"
#include "scene/CameraViews.h"
#include "scene/BattleScreen.h"
#include "scene/MapScreen.h"
#include "scene/MenuScreen.h"
#include "scene/SoundClips.h"

void GameScene::Build(Scene& a_scene)
{
    // The game starts on the menu view.
    SceneObject* cam = a_scene.CreateObject("MainCamera");
    cam->SetPosition(CameraViews::c_menu);
    cam->AddComponent<Camera>()->m_orthographicSize = CameraViews::c_orthoSize;

    // The single components every screen finds at creation.
    SceneObject* hub = a_scene.CreateObject("GameLogic");
    hub->AddComponent<GameLoop>();
    hub->AddComponent<LoadSaveGame>();

    SceneObject* buttons = a_scene.CreateObject("GUI3dMaster");
    buttons->AddComponent<GUI3dMaster>();
    auto* click = buttons->AddComponent<AudioSource>();
    click->m_clip = "click";

    SceneObject* sound = a_scene.CreateObject("AudioBox");
    auto* box = sound->AddComponent<AudioBox>();
    for (const char* name : SoundClips::c_names)
        box->m_clips.push_back({name, name});


    MenuScreen::Build(a_scene);
    MapScreen::Build(a_scene);
    BattleScreen::Build(a_scene);
    a_scene.Commit();
}
