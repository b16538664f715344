// The game's frame cost during a battle, on the real battlefield scene, headless.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/BattleControl.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "data/Soldiers.h"
#include "localisation/LNG.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/ResourceFolder.h"
#include "platform/Scene.h"
#include "scene/GameScene.h"

namespace
{
constexpr float c_frame = 1.0f / 60.0f;

// A running battle of a_soldiers table soldiers against a_enemies enemies.
struct Battlefield
{
    Scene scene;
    BattleControl* battle = nullptr;

    Battlefield(int a_soldiers, int a_enemies)
    {
        Prefs::Use(std::make_shared<MemoryPrefStore>());
        // The game's own art, as the program reads it: the fighters wear the catalogue's sprites.
        ResourceFolder::SetRoot(SKIRMORA_ASSET_DIR);
        LNG::Init("en");
        Random::InitState(7);
        GameScene::Build(scene);
        auto* loop = scene.FindComponent<GameLoop>();
        scene.FindComponent<GUIMap>()->InitMap(nullptr, GUIMap::c_startSector);
        battle = scene.FindComponent<BattleControl>();
        auto roster = std::make_shared<SoldierList>();
        Soldiers::Init();
        for (int i = 0; i < a_soldiers; ++i)
        {
            auto s = Soldiers::GetSoldierDef(i % Soldiers::GetSoldierDefCount());
            roster->push_back(std::make_shared<SoldierDef>(*s));
            roster->back()->m_name += "#" + std::to_string(i);
        }
        loop->Init(3, roster, nullptr);
        battle->InitBattlefield(roster, a_enemies);
        scene.Tick(c_frame);
        battle->StartBattle();
    }
};
} // namespace

// One frame of the largest battle the map can make: 24 soldiers against 21 enemies.
static void BM_LargestBattleFrame(benchmark::State& a_state)
{
    auto field = std::make_unique<Battlefield>(24, 21);
    for (auto _ : a_state)
    {
        if (!field->battle->IsFightingActive())
        {
            // A decided battle is no longer the largest: start a fresh one, untimed.
            a_state.PauseTiming();
            field = std::make_unique<Battlefield>(24, 21);
            a_state.ResumeTiming();
        }
        field->scene.Tick(c_frame);
    }
}
BENCHMARK(BM_LargestBattleFrame);

// One simulated second (60 frames) of a battle with a_state.range(0) fighters a side.
static void BM_BattleSecond(benchmark::State& a_state)
{
    const int side = static_cast<int>(a_state.range(0));
    for (auto _ : a_state)
    {
        a_state.PauseTiming();
        auto field = std::make_unique<Battlefield>(side, side);
        a_state.ResumeTiming();
        for (int i = 0; i < 60; ++i) field->scene.Tick(c_frame);
        a_state.PauseTiming();
        field.reset();
        a_state.ResumeTiming();
    }
    a_state.SetComplexityN(side);
}
// Fitted as N squared: every fighter's check (five a second) passes over all fighters of both sides.
BENCHMARK(BM_BattleSecond)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);
