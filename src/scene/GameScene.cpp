#include "scene/GameScene.h"

#include "platform/Camera.h"
#include "platform/Scene.h"
#include "scene/CameraViews.h"
#include "scene/MenuScreen.h"

void GameScene::Build(Scene& a_scene)
{
    // The game starts on the menu view.
    SceneObject* cam = a_scene.CreateObject("MainCamera");
    cam->SetPosition(CameraViews::c_menu);
    cam->AddComponent<Camera>()->m_orthographicSize = CameraViews::c_orthoSize;

    MenuScreen::Build(a_scene);
    a_scene.Commit();
}
