// A scene with one camera: a 90 x 160 screen drawn into a 180 x 320 target, ten world units high,
// 32 target pixels a unit, the camera's centre at the target's (90, 160).
#pragma once

#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Scene.h"

class CameraSceneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneObject* cam = m_scene.CreateObject("camera");
        cam->SetPosition({0, 0, -10});
        m_camera = cam->AddComponent<Camera>();
        m_camera->m_orthographicSize = 5;
        m_scene.Input().BeginFrame({}, 90, 160);
    }

    Scene m_scene;
    Camera* m_camera = nullptr;
};
