// The whole game scene on fresh headless Services (FreshGame), for tests of the screens: the scene
// is made with the fresh Services, and BuildGame builds the game into it and runs its first frame.
#pragma once

#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "scene/GameScene.h"
#include "FreshGame.h"

class GameSceneFixture : public ::testing::Test
{
protected:
    static constexpr float c_frame = 1.0f / 60.0f;

    explicit GameSceneFixture(int a_seed = 1) : fresh(a_seed) {}

    void BuildGame(GameSceneOptions a_options = {})
    {
        GameScene::Build(scene, a_options);
        scene.Tick(c_frame);
    }

    FreshGame fresh;
    Scene scene{fresh.Get()};
};
