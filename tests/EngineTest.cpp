// The frame loop: pressed keys reach the game for exactly one frame, in order, and F11 is the
// window's own business (fullscreen on and off); while the player is away no game frame runs (the
// clock stands, nothing new plays) and the sound is suspended, and on return both go on.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessWindow.h"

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
