// Battle music over the real battle controller: it starts from silence on the first fixed step of a
// fight, closes a tenth of the gap to its target per step, never fades down during a fight and stops
// at once when the end of the fight is detected.
#include <gtest/gtest.h>

#include <memory>

#include "battle/BattleControl.h"
#include "battle/CharacterControl.h"
#include "localisation/LNG.h"
#include "platform/EngineTime.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "presentation/BattleMusic.h"
#include "support/FreshGame.h"

namespace
{
class BattleMusicTest : public ::testing::Test
{
protected:
    FreshGame fresh;
    Scene scene{fresh.Get()};
    BattleControl* battle = nullptr;
    BattleMusic* music = nullptr;
    CharacterControl* enemy = nullptr;

    void SetUp() override
    {
        battle = scene.CreateObject("Battlefield")->AddComponent<BattleControl>();
        music = scene.CreateObject("BattleMusic")->AddComponent<BattleMusic>();
        scene.Commit();
    }

    AudioDevice& Audio() { return scene.Audio(); }

    // One fighter a side; they stand still, so only the test decides when the fight is over.
    void StartFight()
    {
        AddFighter(true);
        enemy = AddFighter(false);
        scene.Commit();
        battle->StartBattle();
        ASSERT_TRUE(battle->IsFightingActive());
    }
    CharacterControl* AddFighter(bool a_left)
    {
        SceneObject* o = scene.CreateObject(a_left ? "soldier" : "enemy", &battle->GetObject());
        auto* c = o->AddComponent<CharacterControl>();
        c->m_teamLeft = a_left;
        c->SetEnabled(false);
        return c;
    }
    // A frame of exactly one fixed step.
    void Step() { scene.Tick(EngineTime::c_fixedDeltaTime); }
    // The volume after a_steps steps from a_from towards a_target.
    static float Approach(float a_from, float a_target, int a_steps)
    {
        float v = a_from;
        for (int i = 0; i < a_steps; ++i)
            v += (a_target - v) * 0.1f;
        return v;
    }
};
} // namespace

TEST_F(BattleMusicTest, SilentOutsideAFight)
{
    Audio().SetMusicVolume(0.7f);
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_FALSE(Audio().IsMusicPlaying());
    EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), 0.7f);
}

TEST_F(BattleMusicTest, StartsFromSilenceAndClosesATenthOfTheGapPerStep)
{
    Audio().SetMusicVolume(1); // left over from anything before the fight
    StartFight();
    Step();
    ASSERT_TRUE(Audio().IsMusicPlaying());
    EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), 0.01f); // 0 + (0.1 - 0) / 10
    for (int i = 1; i < 20; ++i)
        Step();
    EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), Approach(0, 0.1f, 20));
    EXPECT_LT(Audio().GetMusicVolume(), 0.1f);
}

TEST_F(BattleMusicTest, ARaisedTargetIsApproachedAndALoweredOneWaitsForTheNextFight)
{
    StartFight();
    for (int i = 0; i < 10; ++i)
        Step();
    const float reached = Audio().GetMusicVolume();

    music->m_volume = 0.5f;
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_NEAR(Audio().GetMusicVolume(), Approach(reached, 0.5f, 5), 1e-6f);

    const float raised = Audio().GetMusicVolume();
    music->m_volume = 0.02f;
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), raised);
    EXPECT_TRUE(Audio().IsMusicPlaying());
}

TEST_F(BattleMusicTest, StopsAtTheFirstStepAfterTheEndAndTheNextFightStartsFromSilence)
{
    StartFight();
    for (int i = 0; i < 30; ++i)
        Step();

    enemy->m_healthPoints = 0;
    Step(); // its fixed step still fades in; the controller notices the end in its frame update
    ASSERT_FALSE(battle->IsFightingActive());
    EXPECT_TRUE(Audio().IsMusicPlaying());
    const float atEnd = Audio().GetMusicVolume();
    Step();
    EXPECT_FALSE(Audio().IsMusicPlaying());
    EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), atEnd); // stopped, not faded out

    // After the write-back, a new fight.
    for (int i = 0; i < 200 && battle->IsBattleActive(); ++i)
        Step();
    ASSERT_FALSE(battle->IsBattleActive());
    Step();
    StartFight();
    Step();
    EXPECT_TRUE(Audio().IsMusicPlaying());
    EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), 0.01f);
}
