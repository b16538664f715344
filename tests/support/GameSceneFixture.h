// The whole game scene, built headless on fresh Services (FreshGame), for tests of the screens.
// Tests that need other devices (ads, a recording HTTP client) set them on GetServices() before
// BuildGame.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/Scene.h"
#include "scene/GameScene.h"
#include "support/FreshGame.h"

class GameSceneFixture : public ::testing::Test
{
protected:
    static constexpr float c_frame = 1.0f / 60.0f;

    explicit GameSceneFixture(int a_seed = 1) : m_fresh(a_seed) {}

    Services& GetServices() { return m_fresh.Get(); }
    FreshGame& Fresh() { return m_fresh; }
    // The scene built with GetServices() as they are now, and its first frame run.
    Scene& BuildGame(GameSceneOptions a_options = {})
    {
        m_scene = std::make_unique<Scene>(m_fresh.Get());
        GameScene::Build(*m_scene, a_options);
        m_scene->Tick(c_frame);
        return *m_scene;
    }
    Scene& GetScene() { return *m_scene; }

private:
    FreshGame m_fresh;
    std::unique_ptr<Scene> m_scene;
};
