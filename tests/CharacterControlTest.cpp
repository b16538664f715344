// Fighters on the real battlefield: armour, health bar, target choice, separation, strikes,
// projectiles and death.
#include <gtest/gtest.h>

#include "battle/BattleControl.h"
#include "battle/CharacterControl.h"
#include "battle/Projectile.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/headless/HeadlessAudio.h"
#include "scene/GameScene.h"
#include "support/FreshGame.h"

namespace
{
constexpr float c_frame = 1.0f / 60.0f;

struct FighterSpec
{
    Vec3 pos;
    int weapon, shield, helmet;
};

class CharacterControlTest : public ::testing::Test
{
protected:
    FreshGame fresh{5};
    Scene scene{fresh.Get()};
    GameLoop* loop = nullptr;
    BattleControl* battle = nullptr;
    std::vector<CharacterControl*> left, right;

    void SetUp() override
    {
        GameScene::Build(scene);
        loop = scene.FindComponent<GameLoop>();
        battle = scene.FindComponent<BattleControl>();
        scene.FindComponent<GUIMap>()->InitMap(nullptr, GUIMap::c_startSector);
        scene.Tick(c_frame);
    }

    // Soldiers on the left, enemies on the right, placed exactly; enemies wear what a_right says.
    void SetUpFight(const std::vector<FighterSpec>& a_left, const std::vector<FighterSpec>& a_right)
    {
        auto roster = std::make_shared<SoldierList>();
        for (size_t i = 0; i < a_left.size(); ++i)
            roster->push_back(std::make_shared<SoldierDef>("s" + std::to_string(i), 1, 0, a_left[i].weapon,
                                                           a_left[i].shield, a_left[i].helmet));
        loop->Init(1, roster, nullptr);
        battle->InitBattlefield(roster, static_cast<int>(a_right.size()));
        scene.Commit();
        left.clear();
        right.clear();
        for (CharacterControl* c : battle->GetSetUpFighters())
            (c->m_teamLeft ? left : right).push_back(c);
        for (size_t i = 0; i < a_left.size(); ++i)
            Place(left[i], a_left[i].pos);
        for (size_t i = 0; i < a_right.size(); ++i)
        {
            auto record = std::make_shared<SoldierDef>("e" + std::to_string(i), 0, 1, a_right[i].weapon,
                                                       a_right[i].shield, a_right[i].helmet);
            right[i]->Init(record);
            Place(right[i], a_right[i].pos);
        }
    }
    // Where a living fighter stands: its depth follows its height.
    static void Place(CharacterControl* a_c, const Vec3& a_pos)
    {
        a_c->GetObject().SetPosition({a_pos.x, a_pos.y, a_pos.y - 4});
    }
    static Vec3 Pos(CharacterControl* a_c) { return a_c->GetObject().GetPosition(); }
    void Frames(int a_n)
    {
        for (int i = 0; i < a_n; ++i)
            scene.Tick(c_frame);
    }
    std::vector<PlayedSound> Sounds() { return dynamic_cast<HeadlessAudio&>(scene.Audio()).TakePlayed(); }
};
} // namespace

TEST_F(CharacterControlTest, ArmourRaisesHealthAndTheBarShowsBelowThreeQuarters)
{
    // Helmet 2 (armour 20) and shield 5 (armour 10).
    SetUpFight({{{176, -2, 0}, 0, 5, 2}}, {{{180, -2, 0}, -1, -1, -1}});
    CharacterControl* s = left[0];
    EXPECT_FLOAT_EQ(s->GetHealthPoints(), 130);
    EXPECT_FLOAT_EQ(s->GetMaxHealthPoints(), 130);
    SceneObject* bar = s->m_hpBar.Get() ? &s->m_hpBar->GetObject() : nullptr;
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsActiveSelf());
    s->ChangeHealth(-32.4f); // 97.6 of 130 is above three quarters
    EXPECT_FALSE(bar->IsActiveSelf());
    s->ChangeHealth(-0.2f); // 97.4
    EXPECT_TRUE(bar->IsActiveSelf());
    EXPECT_EQ(s->m_hpBar->m_sprite, "gui_hpbar_left_2");
    s->ChangeHealth(-70); // 27.4: below a quarter
    EXPECT_EQ(s->m_hpBar->m_sprite, "gui_hpbar_left_0");
    EXPECT_TRUE(s->ChangeHealth(-100));
    EXPECT_EQ(s->GetHealthPoints(), 0) << "never below 0";
    EXPECT_FALSE(bar->IsActiveSelf()) << "the dead show no bar";
}

TEST_F(CharacterControlTest, WithoutAWeaponAFighterNeverMovesOrStrikesButCanBeKilled)
{
    SetUpFight({{{176, -2, 0}, -1, -1, -1}}, {{{176.5f, -2, 0}, 0, -1, -1}});
    battle->StartBattle();
    const Vec3 start = Pos(left[0]);
    Frames(300);
    EXPECT_FLOAT_EQ(Pos(left[0]).x, start.x);
    EXPECT_EQ(left[0]->GetKills(), 0);
    EXPECT_TRUE(left[0]->IsDead()) << "the armed enemy walks up and strikes";
    EXPECT_EQ(right[0]->GetKills(), 1);
}

TEST_F(CharacterControlTest, TheNearestLivingEnemyIsTheTargetAndTiesGoToTheFirst)
{
    SetUpFight({{{176, -2, 0}, 0, -1, -1}},
               {{{180, -1, 0}, 0, -1, -1}, {{180, -3, 0}, 0, -1, -1}, {{179, -2, 0}, 0, -1, -1}});
    battle->StartBattle();
    right[2]->m_healthPoints = 0; // the nearest is dead
    scene.Tick(c_frame);
    EXPECT_EQ(left[0]->GetTarget(), right[0]) << "equally near: the first in the list";
}

TEST_F(CharacterControlTest, FightersCloserThanHalfAUnitPushApartAndThePushedWaitIdle)
{
    // Two swordsmen 0.2 apart in x: each one's check moves it by half the offset.
    SetUpFight({{{176, -2, 0}, 0, -1, -1}, {{176.2f, -2, 0}, 0, -1, -1}}, {{{180.4f, -2, 0}, -1, -1, -1}});
    battle->StartBattle();
    scene.Tick(c_frame);
    // First check of both, in list order: the first moves by -0.1, the second then sees 0.3 apart.
    EXPECT_NEAR(Pos(left[0]).x, 175.9f, 1e-4f);
    EXPECT_NEAR(Pos(left[1]).x, 176.35f, 1e-4f);
    // Pushed at its last check, a fighter does not advance until the next one (0.2 s later).
    const float x0 = Pos(left[0]).x;
    Frames(10);
    EXPECT_FLOAT_EQ(Pos(left[0]).x, x0);
    Frames(3);
    EXPECT_NEAR(Pos(left[0]).x, 175.675f, 1e-4f) << "still 0.45 apart at the next check: pushed again";
    const float x1 = Pos(left[0]).x;
    Frames(13);
    EXPECT_GT(Pos(left[0]).x, x1) << "far enough apart at the check after: it runs";
}

TEST_F(CharacterControlTest, LivingFightersKeepTheirDepthAtHeightMinusFour)
{
    SetUpFight({{{176, -2, 0}, 0, -1, -1}}, {{{180, -1, 0}, 0, -1, -1}});
    battle->StartBattle();
    Frames(5);
    for (CharacterControl* c : {left[0], right[0]})
        EXPECT_FLOAT_EQ(Pos(c).z, Pos(c).y - 4);
}

TEST_F(CharacterControlTest, ARangedHitDamagesAtOnceAndItsProjectileLandsAUnitAboveLater)
{
    // A bow (weapon 2, range 6, damage 11) against a target in range that cannot hit back.
    SetUpFight({{{176, -2, 0}, 2, -1, -1}}, {{{179, -2, 0}, -1, -1, -1}});
    battle->StartBattle();
    Sounds();
    scene.Tick(c_frame);
    EXPECT_FLOAT_EQ(right[0]->GetHealthPoints(), 89);
    const Vec3 from = Pos(left[0]);
    const Vec3 aim = Pos(right[0]) + Vec3(0, 1, 0);
    Projectile* shot = scene.FindComponent<Projectile>();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->m_toPos, aim);
    bool arrow = false;
    for (auto& p : Sounds())
        arrow |= p.clip.rfind("arrow_", 0) == 0;
    EXPECT_TRUE(arrow);
    Handle<SceneObject> h = shot->GetObject().GetHandle();
    Frames(6); // six updates of 1/60 s: half-way
    ASSERT_TRUE(h);
    EXPECT_NEAR(h->GetPosition().x, (from.x + aim.x) / 2, 0.01f);
    EXPECT_NEAR(h->GetPosition().y, (from.y + aim.y) / 2 + 1, 0.01f) << "one unit of lift at mid-flight";
    int frames = 6;
    while (h && frames < 30)
    {
        scene.Tick(c_frame);
        ++frames;
    }
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 13) << "a flight takes 0.2 s whatever the distance";
    EXPECT_FLOAT_EQ(right[0]->GetHealthPoints(), 89) << "the flight itself does nothing";
}

TEST_F(CharacterControlTest, AKillingStrikePlaysDieOnceAndCountsOneKill)
{
    // Two swordsmen (damage 14) at a target with exactly 14 health left.
    SetUpFight({{{178.0f, -2, 0}, 0, -1, -1}, {{178.0f, -2.6f, 0}, 0, -1, -1}},
               {{{178.5f, -2.3f, 0}, -1, -1, -1}});
    right[0]->m_healthPoints = 14;
    battle->StartBattle();
    Sounds();
    scene.Tick(c_frame);
    EXPECT_EQ(right[0]->GetHealthPoints(), 0);
    EXPECT_EQ(left[0]->GetKills() + left[1]->GetKills(), 1);
    int dies = 0;
    for (auto& p : Sounds())
        dies += p.clip == "die";
    EXPECT_EQ(dies, 1);
}

TEST_F(CharacterControlTest, ADeadBodyIsHiddenAfterThreeSecondsOfFrameTime)
{
    // Nobody is armed and one enemy lives on, so the battle goes on while the body lies there.
    SetUpFight({{{176, -2, 0}, -1, -1, -1}}, {{{180, -2, 0}, -1, -1, -1}, {{180, -1, 0}, -1, -1, -1}});
    battle->StartBattle();
    right[0]->ChangeHealth(-1000);
    auto visible = [&]
    {
        std::vector<SpriteView*> views;
        right[0]->GetObject().GetComponentsInChildren<SpriteView>(views);
        int on = 0;
        for (SpriteView* v : views)
            on += v->IsEnabled() ? 1 : 0;
        return on;
    };
    Frames(179);
    EXPECT_GT(visible(), 0);
    Frames(2);
    EXPECT_EQ(visible(), 0);
}

TEST_F(CharacterControlTest, DistancesCountTheHeightDifferenceTwice)
{
    // Depth follows height, so a step up the screen is also a step into it: dx² + 2·dy².
    // Nearer on the flat screen but farther in depth: the enemy straight ahead is the target.
    SetUpFight({{{176, -2, 0}, 0, -1, -1}}, {{{179, -2, 0}, -1, -1, -1}, {{176, -4.3f, 0}, -1, -1, -1}});
    battle->StartBattle();
    scene.Tick(c_frame);
    EXPECT_EQ(left[0]->GetTarget(), right[0]) << "9 against 2 x 2.3²";
}

TEST_F(CharacterControlTest, ReachCountsTheHeightDifferenceTwice)
{
    // A sword reaches 1 unit; the enemy stands straight above or below.
    struct Case
    {
        float dy;
        bool hitInTheFirstFrame;
    };
    for (const Case& c : {Case{0.7f, true}, Case{0.75f, false}, Case{-0.75f, false}})
    {
        SCOPED_TRACE(c.dy);
        SetUpFight({{{176, -2, 0}, 0, -1, -1}}, {{{176, -2 + c.dy, 0}, -1, -1, -1}});
        battle->StartBattle();
        const Vec3 before = Pos(left[0]);
        scene.Tick(c_frame);
        EXPECT_EQ(right[0]->GetHealthPoints() < 100, c.hitInTheFirstFrame);
        EXPECT_EQ(Pos(left[0]) != before, !c.hitInTheFirstFrame) << "out of reach it runs closer";
        battle->EndBattle();
        scene.Tick(c_frame);
    }
}

TEST_F(CharacterControlTest, AMeleeStrikeDrawsItsSoundThenItsVolume)
{
    SetUpFight({{{176, -2, 0}, 0, -1, -1}}, {{{176.6f, -2, 0}, -1, -1, -1}});
    Frames(12); // the faces have blinked once; the next blink is seconds away
    Sounds();
    Random::Script({7, 0.3});
    battle->StartBattle();
    scene.Tick(c_frame);
    EXPECT_EQ(Random::ScriptLeft(), 0u);
    bool found = false;
    for (const PlayedSound& p : Sounds())
        found |= p.clip == "battle_7" && p.volume == 0.3f;
    EXPECT_TRUE(found) << "clip number first, volume second";
}
