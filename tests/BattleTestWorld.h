// The whole game scene with the camera on the battlefield and a campaign under way, for tests of
// what is drawn and heard around a fight: a squad like a late campaign's, set up against a force.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleControl.h"
#include "battle/CharacterControl.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessAudio.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "support/FreshGame.h"

struct BattleTestWorld
{
    static constexpr float c_frame = 1.0f / 60.0f;

    FreshGame fresh{3};
    Scene scene{fresh.Get()};
    GameLoop* loop = nullptr;
    BattleControl* battle = nullptr;

    BattleTestWorld()
    {
        GameScene::Build(scene);
        loop = scene.FindComponent<GameLoop>();
        battle = scene.FindComponent<BattleControl>();
        scene.Tick(c_frame); // the start-up puts the camera on the menu
        scene.FindComponent<GUIMainMenu>()->MoveCamera(CameraViews::c_battle, false);
        loop->Init(0, nullptr, nullptr);
        scene.FindComponent<GUIMap>()->InitMap(nullptr, GUIMap::c_startSector);
        scene.Tick(c_frame);
    }

    // a_count soldiers with every kind of weapon, shield and helmet and a spread of health, as
    // the campaign's roster.
    std::shared_ptr<SoldierList> Squad(int a_count, const std::string& a_prefix = "soldier")
    {
        auto list = std::make_shared<SoldierList>();
        for (int i = 0; i < a_count; ++i)
        {
            auto s = std::make_shared<SoldierDef>(a_prefix + std::to_string(i), i % 16, i % 3, i % 16, i % 8,
                                                  (i * 3) % 8);
            s->m_hp = 100 - (i * 7) % 45;
            list->push_back(s);
        }
        loop->Init(loop->GetDay(), list, std::make_shared<ItemList>());
        return list;
    }

    std::vector<CharacterControl*> Side(bool a_left) const
    {
        std::vector<CharacterControl*> out;
        for (CharacterControl* c : battle->GetSetUpFighters())
            if (c->m_teamLeft == a_left) out.push_back(c);
        return out;
    }

    void Frames(int a_count)
    {
        for (int i = 0; i < a_count; ++i)
            scene.Tick(c_frame);
    }

    std::vector<PlayedSound> Sounds() { return dynamic_cast<HeadlessAudio&>(scene.Audio()).TakePlayed(); }
};
