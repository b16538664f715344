// Haptics in a real battle: the squad's hits taken buzz briefly, the end buzzes once for a win and
// longer for a loss, and with the switch off nothing buzzes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "battle/BattleControl.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "data/SoldierDef.h"
#include "localisation/LNG.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessApp.h"
#include "presentation/Haptics.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "support/FreshGame.h"

namespace
{
constexpr float c_frame = 1.0f / 60.0f;

struct Outcome
{
    bool won = false;
    std::vector<int> buzzes;
};

// One fight of a squad (all with weapon a_weapon, -1 for none) against sector 1's enemy.
Outcome Fight(std::initializer_list<int> a_hp, int a_weapon, bool a_hapticsOn)
{
    FreshGame fresh{3};
    Haptics::SetOn(a_hapticsOn);
    auto app = std::make_shared<HeadlessApp>();
    Services services = fresh.Get();
    services.app = app;
    Scene scene(std::move(services));
    GameScene::Build(scene);
    scene.Tick(c_frame);
    auto* loop = scene.FindComponent<GameLoop>();
    auto* map = scene.FindComponent<GUIMap>();
    auto* battle = scene.FindComponent<BattleControl>();
    scene.FindComponent<GUIMainMenu>()->MoveCamera(CameraViews::c_battle, false);
    loop->Init(0, nullptr, nullptr);
    map->InitMap(nullptr, GUIMap::c_startSector);
    auto roster = std::make_shared<SoldierList>();
    int i = 0;
    for (int hp : a_hp)
    {
        auto s = std::make_shared<SoldierDef>("soldier" + std::to_string(i++), 1, 0, a_weapon, -1, -1);
        s->m_hp = hp;
        roster->push_back(s);
    }
    loop->Init(loop->GetDay(), roster, nullptr);
    battle->InitBattlefield(roster, 1);
    scene.Tick(c_frame);
    app->TakeVibrations();
    battle->StartBattle();
    for (int f = 0; f < 3600 && battle->IsBattleActive(); ++f)
        scene.Tick(c_frame);
    Outcome out;
    out.won = battle->IsBattleWon();
    out.buzzes = app->TakeVibrations();
    return out;
}

int Count(const std::vector<int>& a_buzzes, int a_ms)
{
    return static_cast<int>(std::count(a_buzzes.begin(), a_buzzes.end(), a_ms));
}
} // namespace

TEST(HapticsTest, HitsTakenBuzzAndTheEndBuzzesOnceByItsOutcome)
{
    const Outcome won = Fight({100, 100, 100}, 8, true); // axes against a weak enemy
    ASSERT_TRUE(won.won);
    EXPECT_EQ(Count(won.buzzes, Haptics::c_wonMs), 1);
    EXPECT_EQ(Count(won.buzzes, Haptics::c_lostMs), 0);

    const Outcome lost = Fight({3}, -1, true); // one bare-handed soldier at 3 health
    ASSERT_FALSE(lost.won);
    EXPECT_EQ(Count(lost.buzzes, Haptics::c_lostMs), 1);
    EXPECT_EQ(Count(lost.buzzes, Haptics::c_wonMs), 0);
    EXPECT_GE(Count(lost.buzzes, Haptics::c_hitMs), 1);
    EXPECT_EQ(lost.buzzes.back(), Haptics::c_lostMs);
    EXPECT_EQ(Count(lost.buzzes, Haptics::c_tapMs), 0); // nobody touched the screen
}

TEST(HapticsTest, WithTheSwitchOffNothingBuzzes)
{
    const Outcome lost = Fight({3}, -1, false);
    ASSERT_FALSE(lost.won);
    EXPECT_TRUE(lost.buzzes.empty());
}
