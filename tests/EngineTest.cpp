// The frame loop's keys: pressed keys reach the game for exactly one frame, in order, and F11 is
// the window's own business (fullscreen on and off).
#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Services.h"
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
