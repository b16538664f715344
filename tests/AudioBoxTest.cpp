// The sound player: plays by exact name through the scene's audio device, overlapping plays, the
// log line for an unknown name, and the game scene's full clip table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "localisation/LNG.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "presentation/AudioBox.h"
#include "scene/GameScene.h"
#include "scene/SoundClips.h"
#include "support/FreshGame.h"
#include "support/LogProbe.h"

namespace
{
// A bare scene holding one AudioBox with a small clip table of name and clip pairs. The tests
// check what reached the scene's audio device, not actual sound.
class AudioBoxTest : public ::testing::Test
{
protected:
    Scene scene;
    AudioBox* box = nullptr;

    void SetUp() override
    {
        box = scene.CreateObject("AudioBox")->AddComponent<AudioBox>();
        // Two entries share a name: the first one is the one that plays.
        box->m_clips = {{"click", "click_soft"}, {"drums", "drums"}, {"click", "click_loud"}, {"hello", ""}};
        scene.Commit();
    }
    // Taking the list also empties it, so a test calls this once per step and keeps the result.
    std::vector<PlayedSound> Played() { return scene.Audio().TakePlayed(); }
};
} // namespace

// No tick runs between the calls, so all three plays fall into one frame. The device must list
// them in call order, with neither "click" replacing the other or taking over its volume.
TEST_F(AudioBoxTest, TwoPlaysOfOneNameInOneFrameBothSoundWithTheirOwnVolume)
{
    EXPECT_TRUE(box->Play("click", 0.5f));
    EXPECT_TRUE(box->Play("click", 0.1f));
    EXPECT_TRUE(box->Play("drums", 0.8f));

    const std::vector<PlayedSound> played = Played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "click_soft");
    EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
    EXPECT_EQ(played[1].clip, "click_soft");
    EXPECT_FLOAT_EQ(played[1].volume, 0.1f);
    EXPECT_EQ(played[2].clip, "drums");
    EXPECT_FLOAT_EQ(played[2].volume, 0.8f);
}

// The names that must fail differ from "click" by case, by a trailing space or by a missing last
// letter, so trimming, ignoring case or matching a prefix would each be caught.
TEST_F(AudioBoxTest, NameMatchesExactlyOrPlaysNothingAndLogs)
{
    struct Case
    {
        const char* name;
        const char* clip; // nullptr: not found
    };
    const Case cases[] = {
        {"click", "click_soft"}, // the first of two entries with the name
        {"hello", "hello"},      // an entry without its own clip plays under its name
        {"Click", nullptr},      {"CLICK", nullptr}, {"click ", nullptr}, {"clic", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("name \"") + c.name + "\"");
        // Made anew for each case and before the play, so it holds just the lines this one call
        // logs.
        LogProbe log;
        const bool found = box->Play(c.name, 1);
        const std::vector<PlayedSound> played = Played();
        if (c.clip)
        {
            EXPECT_TRUE(found);
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].clip, c.clip);
            EXPECT_TRUE(log.Lines().empty());
        }
        else
        {
            EXPECT_FALSE(found);
            EXPECT_TRUE(played.empty());
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0], std::string("AudioBox: Sound not found: ") + c.name);
        }
    }
}

// The families and single names add up to the whole table: 23 + 2 + 6 + 14 = 45. A new clip
// therefore needs the total changed here as well as a family count or the list of singles.
TEST(SoundClipTable, HoldsEveryNumberedFamilyAndNoDuplicates)
{
    const std::set<std::string> names(SoundClips::c_names.begin(), SoundClips::c_names.end());
    // The set drops repeated names, so the sizes agree only when the table has no duplicates.
    EXPECT_EQ(names.size(), SoundClips::c_names.size());
    EXPECT_EQ(names.size(), 45u);
    struct Family
    {
        const char* prefix;
        int count;
    };
    for (const Family& f : {Family{"battle_", 23}, Family{"arrow_", 2}, Family{"firework_", 6}})
    {
        SCOPED_TRACE(f.prefix);
        for (int i = 0; i < f.count; ++i)
            EXPECT_EQ(names.count(f.prefix + std::to_string(i)), 1u) << i;
        // One past the last number must be missing: "battle_23" for a family of 23 that starts at
        // 0.
        EXPECT_EQ(names.count(f.prefix + std::to_string(f.count)), 0u);
        EXPECT_EQ(names.count(std::string(f.prefix) + "00"), 0u); // no leading zeros
    }
    for (const char* single : {"click", "drums", "march", "win", "lose", "die", "dice", "boing", "boing2",
                               "fail", "hello", "success", "shot", "clap"})
        EXPECT_EQ(names.count(single), 1u) << single;
}

// Ties the table to the real scene: a name in SoundClips that GameScene does not give its AudioBox
// fails here.
TEST(SoundClipTable, TheGameScenesSoundPlayerPlaysEveryName)
{
    // Declared before the scene, which is built on it, so it is also destroyed after it.
    FreshGame fresh;
    Scene scene{fresh.Get()};
    GameScene::Build(scene);
    AudioBox* box = scene.FindComponent<AudioBox>();
    ASSERT_NE(box, nullptr);
    // Throws away whatever building the scene may have played, so the first name's count starts
    // from nothing.
    scene.Audio().TakePlayed();
    for (const char* name : SoundClips::c_names)
    {
        EXPECT_TRUE(box->Play(name, 0.3f)) << name;
        const std::vector<PlayedSound> played = scene.Audio().TakePlayed();
        ASSERT_EQ(played.size(), 1u) << name;
        // In the game scene each name has to play the clip of that same name, unlike the fixture's
        // "click", which plays "click_soft".
        EXPECT_EQ(played[0].clip, name);
    }
}
