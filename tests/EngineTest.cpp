// The frame loop: pressed keys reach the game for exactly one frame, in order, and F11 is the
// window's own business (fullscreen on and off); while the player is away no game frame runs (the
// clock stands, nothing new plays) and the sound is suspended, and on return both go on. Drawing:
// a headless run of the real game builds no draw list at all (the automation's reports work out
// what they need themselves), and a frame with drawing off never reaches the window.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/ScriptRunner.h"
#include "battle/BattleControl.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "data/Soldiers.h"
#include "localisation/LNG.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sdl/OffscreenWindow.h"
#include "scene/GameScene.h"
#include "support/FreshGame.h"

TEST(EngineKeys, AKeyIsDownForOneFrameAndF11SwitchesFullscreen)
{
    auto window = std::make_unique<HeadlessWindow>(540, 960);
    HeadlessWindow* w = window.get();
    Engine engine(std::move(window), Services::Headless());
    const InputState& input = engine.GetScene().Input();

    engine.PressKey(Key::eEscape);
    engine.PressKey(Key::eBack);
    engine.Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::eEscape));
    EXPECT_TRUE(input.GetKeyDown(Key::eBack));
    EXPECT_FALSE(input.GetKeyDown(Key::eClose));
    engine.Frame();
    EXPECT_FALSE(input.GetKeyDown(Key::eEscape)) << "one frame only";

    EXPECT_FALSE(w->IsFullscreen());
    engine.PressKey(Key::eF11);
    engine.Frame();
    EXPECT_TRUE(w->IsFullscreen());
    engine.PressKey(Key::eF11);
    engine.Frame();
    EXPECT_FALSE(w->IsFullscreen());
    EXPECT_TRUE(engine.IsRunning()) << "no key ends the game by itself";
}

namespace
{
class AwayWindow : public HeadlessWindow
{
public:
    AwayWindow() : HeadlessWindow(1080, 1920) {}
    bool IsAway() const override { return away; }
    bool away = false;
};

// Plays a clip on every frame it gets, as a running battle would.
class Ticker : public ComponentT<Ticker>
{
public:
    int frames = 0;
    void Update() override
    {
        ++frames;
        GetScene().Audio().PlayOneShot("hit", 1);
    }
};
} // namespace

TEST(EngineTest, WhileAwayNoGameFrameRunsAndTheSoundIsSuspendedUntilTheReturn)
{
    auto window = std::make_unique<AwayWindow>();
    AwayWindow* w = window.get();
    Engine engine(std::move(window), Services::Headless());
    Scene& scene = engine.GetScene();
    Ticker* ticker = scene.CreateObject("ticker")->AddComponent<Ticker>();
    auto& audio = dynamic_cast<HeadlessAudio&>(scene.Audio());
    audio.PlayMusic("battle");
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(engine.Frame());
    const double time = scene.GetTime().time;
    const int frames = ticker->frames;
    audio.TakePlayed();

    w->away = true;
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(engine.Frame()); // the loop goes on asking; the game does not move
    EXPECT_TRUE(engine.IsAway());
    EXPECT_TRUE(audio.IsSuspended());
    EXPECT_EQ(scene.GetTime().time, time);
    EXPECT_EQ(ticker->frames, frames);
    EXPECT_TRUE(audio.TakePlayed().empty());
    EXPECT_TRUE(audio.IsMusicPlaying()); // held, not stopped

    w->away = false;
    ASSERT_TRUE(engine.Frame());
    EXPECT_FALSE(audio.IsSuspended());
    EXPECT_EQ(ticker->frames, frames + 1);
    EXPECT_NEAR(scene.GetTime().time, time + Engine::c_headlessFrame, 1e-9);
    EXPECT_EQ(audio.TakePlayed().size(), 1u);
}

namespace
{
// A headless screen that counts what the engine hands it to draw.
class CountingWindow : public HeadlessWindow
{
public:
    CountingWindow() : HeadlessWindow(1080, 1920) {}
    void Render(const Scene&) override { ++m_renders; }
    int m_renders = 0;
};

// The game's scene with a fight under way: 12 soldiers against 12 enemies.
void BuildGameWithAFight(Engine& a_engine)
{
    Scene& scene = a_engine.GetScene();
    GameScene::Build(scene);
    scene.FindComponent<GUIMap>()->InitMap(nullptr, GUIMap::c_startSector);
    auto roster = std::make_shared<SoldierList>();
    for (int i = 0; i < 12; ++i)
    {
        roster->push_back(
            std::make_shared<SoldierDef>(*Soldiers::GetSoldierDef(i % Soldiers::GetSoldierDefCount())));
        roster->back()->m_name += "#" + std::to_string(i);
    }
    scene.FindComponent<GameLoop>()->Init(3, roster, nullptr);
    auto* battle = scene.FindComponent<BattleControl>();
    battle->InitBattlefield(roster, 12);
    a_engine.Frame();
    battle->StartBattle();
}
} // namespace

TEST(EngineDrawing, AHeadlessGameBuildsNoDrawListWhileTheAutomationReadsIt)
{
    for (bool offscreen : {false, true})
    {
        SCOPED_TRACE(offscreen ? "offscreen window" : "headless window");
        std::unique_ptr<Window> window = offscreen ? std::make_unique<OffscreenWindow>(1080, 1920, "")
                                                   : std::make_unique<HeadlessWindow>(1080, 1920);
        FreshGame fresh{5};
        Engine engine(std::move(window), fresh.Get());
        const unsigned long long before = DrawList::GetCollectCount();
        BuildGameWithAFight(engine);
        std::ostringstream out;
        ScriptRunner runner(engine, out);
        for (const char* line : {"frames 300", "state", "texts", "names", "wait 2", "state"})
            runner.Execute(line);
        EXPECT_EQ(DrawList::GetCollectCount(), before) << "nothing was drawn";
        EXPECT_NE(out.str().find("\"fighters\":[{"), std::string::npos)
            << "the fight was reported: " << out.str();
        EXPECT_NE(out.str().find("\"texts\":[{"), std::string::npos);
        EXPECT_NE(out.str().find("\"names\":["), std::string::npos);
    }
}

TEST(EngineDrawing, FramesWithDrawingOffNeverReachTheWindow)
{
    auto counting = std::make_unique<CountingWindow>();
    CountingWindow* window = counting.get();
    Engine engine(std::move(counting), Services::Headless());
    EXPECT_TRUE(engine.IsDrawing());
    for (int i = 0; i < 3; ++i)
        engine.Frame();
    EXPECT_EQ(window->m_renders, 3);
    engine.SetDrawing(false);
    for (int i = 0; i < 50; ++i)
        engine.Frame();
    EXPECT_EQ(window->m_renders, 3);
    EXPECT_NEAR(engine.GetScene().GetTime().time, 53.0 / 60.0, 1e-4) << "the game went on all the same";
    engine.SetDrawing(true);
    engine.Frame();
    EXPECT_EQ(window->m_renders, 4);
}
