// The end screen: one value line per second with "shot", the difference's sign, the fireworks
// from the fourth line with their sounds and draws, the rank line with "clap" and the OK button,
// a late rank, a restart while counting, and the OK button's hand-over to the statistics page.
#include <gtest/gtest.h>

#include "RecordingHttpClient.h"

#include <string>
#include <vector>

#include "campaign/GUIMainMenu.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "online/GUIEnd.h"
#include "online/RunVerification.h"
#include "online/WebRequest.h"
#include "platform/Camera.h"
#include "platform/ClickHandler.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "presentation/AudioBox.h"
#include "presentation/Rotate.h"
#include "scene/CameraViews.h"
#include "scene/EndScreen.h"
#include "scene/SoundClips.h"
#include "support/FreshGame.h"

namespace
{
// Checks the end screen by running its scene at sixty frames a second and reading the value
// column, the sounds, the fireworks and the OK button. SetUp builds the screen, runs one frame and
// throws away the sounds so far; a test then starts the count with Go, moves on with RunUntil and
// reads the outcome. Sounds empties the record it reads, so where it is called decides which
// stretch of time its result covers. Where timing hangs on chance, the random draws are scripted.
// The last test builds a scene of its own with the main menu in it.
constexpr float c_frame = 1.0f / 60;

class GUIEndTest : public ::testing::Test
{
protected:
    FreshGame fresh{7};
    Scene scene{fresh.Get()};
    GUIEnd* end = nullptr;
    SceneObject* fireworks = nullptr;
    SceneObject* ok = nullptr;

    void SetUp() override
    {
        SceneObject* cam = scene.CreateObject("MainCamera");
        cam->SetPosition(CameraViews::c_end);
        cam->AddComponent<Camera>()->m_orthographicSize = CameraViews::c_orthoSize;
        auto* box = scene.CreateObject("AudioBox")->AddComponent<AudioBox>();
        // Each clip is registered under its own name, so a played sound can be recognised by that
        // name.
        for (const char* name : SoundClips::c_names)
            box->m_clips.push_back({name, name});
        EndScreen::Build(scene);
        scene.Commit();
        end = scene.FindComponent<GUIEnd>();
        ASSERT_NE(end, nullptr);
        fireworks = end->m_fireworks.Get();
        ok = end->m_btnOk.Get();
        ASSERT_NE(fireworks, nullptr);
        ASSERT_NE(ok, nullptr);
        Frame();
        // Drops what the first frame played, so the tests start from an empty record.
        scene.Audio().TakePlayed();
    }

    void Frame(bool a_down = false, const Vec2& a_screen = {})
    {
        scene.Input().BeginFrame({a_screen, a_down, false}, 1080, 1920);
        scene.Tick(c_frame);
    }
    // Takes an absolute scene time, not a duration, and stops on the first frame at or past it, so
    // it can overshoot by almost a frame.
    void RunUntil(double a_time)
    {
        while (scene.GetTime().time < a_time)
            Frame();
    }
    std::string Values() const { return end->m_txtValues.Get()->m_text; }
    // The sounds heard since the last call, firework sounds apart.
    std::vector<std::string> Sounds(std::vector<std::string>* a_fireworks = nullptr)
    {
        std::vector<std::string> out;
        for (const PlayedSound& p : scene.Audio().TakePlayed())
        {
            // True only when the name begins with the prefix: the search is held to position 0.
            const bool firework = p.clip.rfind("firework_", 0) == 0;
            // The volume is cut to three characters, not rounded: 0.5 prints as 0.500000 and
            // becomes 0.5.
            std::string s = p.clip + "@" + std::to_string(p.volume).substr(0, 3);
            if (firework && a_fireworks)
                a_fireworks->push_back(s);
            else if (!firework)
                out.push_back(s);
        }
        return out;
    }
    int RotateCount() const
    {
        std::vector<Rotate*> r;
        // The true includes inactive sparks, so the count does not depend on what is shown.
        fireworks->GetComponentsInChildren(r, true);
        return static_cast<int>(r.size());
    }
};
} // namespace

TEST_F(GUIEndTest, LinesComeOnePerSecondWithTheirSoundsFireworksAndOk)
{
    EXPECT_FALSE(fireworks->IsActiveSelf()) << "hidden at creation";
    EXPECT_FALSE(ok->IsActiveSelf());
    // Text that Go has to clear away.
    end->m_txtValues.Get()->m_text = "left over";
    const double t = scene.GetTime().time;
    end->Go(12, 5, 9);
    // Set after Go, because Go forgets a rank given earlier.
    end->SetWebResult("7 of 120");
    EXPECT_EQ(Values(), "");

    struct Step
    {
        const char* values;
        const char* sound;
        bool fireworks;
        bool ok;
    };
    // The state right after each second for Go(12, 5, 9): the three numbers, then 5 - 9 = -4
    // together with the fireworks, then the rank with its own sound and the button.
    const Step steps[] = {
        {"12\n", "shot@0.5", false, false},
        {"12\n5\n", "shot@0.5", false, false},
        {"12\n5\n9\n", "shot@0.5", false, false},
        {"12\n5\n9\n-4\n", "shot@0.5", true, false},
        {"12\n5\n9\n-4\n7 of 120\n", "clap@0.5", true, true},
    };
    for (int i = 0; i < 5; ++i)
    {
        const Step& s = steps[i];
        const double due = t + 1.0 * (i + 1);
        // Three frames early, the column must still read as in the step before. For the first line
        // that is about 0.95 s after Go, and the check below follows just past 1 s.
        RunUntil(due - 0.05);
        EXPECT_EQ(Values(), i == 0 ? "" : steps[i - 1].values) << "not before its second, line " << i;
        std::vector<std::string> fw;
        // Empties the record just before the line is due, so the comparison below sees only this
        // line's sound.
        Sounds(&fw);
        RunUntil(due + c_frame);
        EXPECT_EQ(Values(), s.values) << "line " << i;
        EXPECT_EQ(Sounds(&fw), std::vector<std::string>{s.sound}) << "line " << i;
        EXPECT_EQ(fireworks->IsActiveSelf(), s.fireworks) << "line " << i;
        EXPECT_EQ(ok->IsActiveSelf(), s.ok) << "line " << i;
    }
    // -1 stands for a finished count; while lines are still coming it is the index of the next
    // one.
    EXPECT_EQ(end->GetCurLine(), -1);
    // Done: nothing more is added.
    RunUntil(t + 9);
    EXPECT_EQ(Values(), steps[4].values);
    std::vector<std::string> fw;
    EXPECT_TRUE(Sounds(&fw).empty());
    EXPECT_FALSE(fw.empty()) << "the fireworks keep sounding";
}

TEST_F(GUIEndTest, DifferenceShowsOnlyANegativeSign)
{
    struct Case
    {
        int kills, deaths;
        const char* diff;
    };
    const Case cases[] = {{9, 5, "4"}, {5, 9, "-4"}, {5, 5, "0"}, {0, 123, "-123"}, {1000, 0, "1000"}};
    for (const Case& c : cases)
    {
        end->Go(3, c.kills, c.deaths);
        // Index 3 is the difference line. It can be read right after Go, so no seconds need to
        // pass for each case.
        EXPECT_EQ(end->GetLineValue(3), c.diff) << c.kills << " " << c.deaths;
    }
    end->Go(30, 9, 5);
    // Lines fall due after 1, 2, 3 and 4 seconds; at 4.1 the rank line is still to come.
    RunUntil(scene.GetTime().time + 4.1);
    EXPECT_EQ(Values(), "30\n9\n5\n4\n");
}

TEST_F(GUIEndTest, ARankAfterTheFifthLineStaysOffAndGoClearsTheLastRank)
{
    end->SetWebResult("3 of 9");
    end->Go(1, 2, 3);
    EXPECT_EQ(end->GetWebResult(), "") << "Go forgets an earlier campaign's rank";
    RunUntil(scene.GetTime().time + 5.1);
    EXPECT_EQ(Values(), "1\n2\n3\n-1\n\n") << "no rank yet: the fifth line is empty";
    end->SetWebResult("12 of 345");
    RunUntil(scene.GetTime().time + 2);
    // The column is finished, so a plain rank that arrives now is not added.
    EXPECT_EQ(Values(), "1\n2\n3\n-1\n\n");
    EXPECT_TRUE(ok->IsActiveSelf());
}

namespace
{
// The service's answers that make the posted run verified as 12 of 345.
void Verify(RecordingHttpClient& a_http)
{
    // Request 0 is the posted run. The answer gives it an id but no verdict, so a second request
    // has to ask for one.
    a_http.Answer(0, 202, R"({"id":5})");
    // A time far ahead makes the question about the verdict due at once; it becomes request 1.
    RunVerification::Tick(1e6);
    a_http.Answer(1, 200, R"({"state":"verified","rank":12,"count":345})");
}
} // namespace

TEST_F(GUIEndTest, AVerifiedRankTakesTheRankLinesPlaceWithItsMarkWheneverItComes)
{
    RecordingHttpClient http;
    fresh.UseHttp(&http);
    for (bool early : {false, true})
    {
        SCOPED_TRACE(early ? "before the rank line" : "after the rank line");
        // The answers go by index, so the list has to start empty in both rounds.
        http.m_requests.clear();
        RunVerification::Post("SKRUN", false, 0);
        end->Go(1, 2, 3);
        end->SetWebResult("7 of 120");
        if (early)
        {
            // Two lines are out by now, so the verified rank arrives before the fifth line is
            // written.
            RunUntil(scene.GetTime().time + 2.1);
            Verify(http);
        }
        RunUntil(scene.GetTime().time + 5.1);
        if (!early)
        {
            EXPECT_EQ(Values(), "1\n2\n3\n-1\n7 of 120\n") << "as before, until it comes";
            Verify(http);
            Frame();
        }
        EXPECT_EQ(Values(), "1\n2\n3\n-1\n12 of 345 ✓\n");
        EXPECT_TRUE(ok->IsActiveSelf());
    }
    // A new post without an answer: the rank verified for the run before must not be shown for
    // this one.
    RunVerification::Post("SKRUN", false, 0);
    end->Go(1, 2, 3);
    RunUntil(scene.GetTime().time + 5.1);
    EXPECT_EQ(Values(), "1\n2\n3\n-1\n\n") << "the last campaign's verified rank is not this one's";
    RunVerification::Reset();
    // The client is a local of this test and is destroyed before the fixture, so it must be taken
    // out of use first.
    fresh.UseHttp(nullptr);
}

TEST_F(GUIEndTest, GoWhileCountingStartsOverWithAnEmptyColumn)
{
    end->Go(10, 20, 30);
    RunUntil(scene.GetTime().time + 2.1);
    ASSERT_EQ(Values(), "10\n20\n");
    const double restart = scene.GetTime().time;
    end->Go(4, 8, 1);
    EXPECT_EQ(Values(), "");
    EXPECT_EQ(end->GetCurLine(), 0);
    EXPECT_FALSE(ok->IsActiveSelf());
    // The abandoned count would have reached its third second by now, 2.1 + 0.9, so a line left
    // over from it would show here.
    RunUntil(restart + 0.9);
    EXPECT_EQ(Values(), "") << "the next line is a second after the restart";
    RunUntil(restart + 1 + c_frame);
    EXPECT_EQ(Values(), "4\n");
}

TEST_F(GUIEndTest, FireworkSoundsDrawClipThenDelayFromTheOneGenerator)
{
    end->Go(5, 6, 7);
    while (!fireworks->IsActiveSelf())
        Frame();
    std::vector<std::string> fw;
    Sounds(&fw);
    ASSERT_TRUE(fw.empty()) << "the frame that shows the fireworks plays none yet";
    // The sparks' own spin draws come first, when they start, then the sound's clip and delay.
    const int spins = RotateCount();
    ASSERT_GT(spins, 0);
    Random::ClearScript();
    for (int i = 0; i < spins; ++i)
        Random::Script({1.0});
    // Pairs of clip and delay: clip 3 then 0.25 s, clip 5 then 0.4 s, clip 0 then 0.2 s.
    Random::Script({3, 0.25, 5, 0.4, 0, 0.2});
    Frame();
    Sounds(&fw);
    // Six values were scripted after the spins and the first sound used two, which leaves four.
    EXPECT_EQ(Random::ScriptLeft(), 4u) << "the spins and one sound's clip and delay";
    ASSERT_EQ(fw, std::vector<std::string>{"firework_3@0.2"}) << "on the first frame after";
    const double first = scene.GetTime().time;
    fw.clear();
    // The check stands before the frame, so whatever the frame that passes the delay plays is left
    // in fw for the comparison after the loop.
    while (scene.GetTime().time <= first + 0.25)
    {
        EXPECT_TRUE(fw.empty()) << "the drawn 0.25 s delay";
        Frame();
        Sounds(&fw);
    }
    EXPECT_EQ(fw, std::vector<std::string>{"firework_5@0.2"}) << "on the first frame past the delay";
    EXPECT_EQ(Random::ScriptLeft(), 2u);
}

TEST_F(GUIEndTest, OkStopsTheFireworksAndOpensTheStatisticsPage)
{
    // The menu the OK button hands over to, found by the end screen when it is created.
    Scene full;
    // A store of its own, so nothing saved through the fixture reaches this second scene.
    Prefs::Use(std::make_shared<MemoryPrefStore>());
    SceneObject* cam = full.CreateObject("MainCamera");
    cam->AddComponent<Camera>()->m_orthographicSize = CameraViews::c_orthoSize;
    SceneObject* logic = full.CreateObject("GameLogic");
    logic->AddComponent<GameLoop>();
    GUIMainMenu* menu = logic->AddComponent<GUIMainMenu>();
    auto* box = full.CreateObject("AudioBox")->AddComponent<AudioBox>();
    for (const char* name : SoundClips::c_names)
        box->m_clips.push_back({name, name});
    EndScreen::Build(full);
    full.Commit();
    GUIEnd* e = full.FindComponent<GUIEnd>();
    ASSERT_NE(e, nullptr);
    menu->MoveCamera(CameraViews::c_end, false);
    e->Go(2, 3, 4);
    auto frame = [&](bool a_down, const Vec2& a_at)
    {
        full.Input().BeginFrame({a_at, a_down, false}, 1080, 1920);
        full.Tick(c_frame);
    };
    // The OK button comes with the fifth line, 5 seconds after Go.
    while (full.GetTime().time < 5.2)
        frame(false, {});
    SceneObject* button = e->m_btnOk.Get();
    ASSERT_TRUE(button && button->IsActiveSelf());
    EXPECT_NE(menu->GetMenuPage(), "ACHIEVEMENTS");
    // Empties the record, so the clicks counted below come from the press alone.
    full.Audio().TakePlayed();

    const Vec3 at = full.GetMainCamera()->WorldToScreenPoint(button->GetPosition());
    frame(true, {at.x, at.y});
    EXPECT_EQ(menu->GetMenuPage(), "ACHIEVEMENTS");
    EXPECT_FALSE(e->m_fireworks.Get()->IsActiveSelf());
    int clicks = 0;
    for (const PlayedSound& p : full.Audio().TakePlayed())
        if (p.clip == "click") ++clicks;
    EXPECT_EQ(clicks, 1) << "the statistics page's own click, nothing more";

    const double pressed = full.GetTime().time;
    // Time enough for a sound that was still waiting out its delay to be heard if it had not been
    // stopped.
    while (full.GetTime().time < pressed + 2)
        frame(false, {});
    for (const PlayedSound& p : full.Audio().TakePlayed())
        EXPECT_NE(p.clip.rfind("firework_", 0), 0u) << "the firework sounds stop with them: " << p.clip;
}
