// A replay's controls: the keys set the speed and pause, the title follows, and the end of the
// record pauses for good.
#include <gtest/gtest.h>

#include "app/ReplayControls.h"
#include "app/RunReplay.h"
#include "campaign/RulesVersion.h"
#include "platform/Engine.h"
#include "platform/FrameLoop.h"
#include "platform/headless/HeadlessWindow.h"

namespace
{
// Stands in for the player's window: the test writes the keys to be typed and reads back the title
// that Apply has set.
class KeyWindow : public HeadlessWindow
{
public:
    KeyWindow() : HeadlessWindow(1080, 1920) {}
    // The exchange empties the member, so a typed string is handed over once and a later read
    // gives "".
    std::string TakeTypedKeys() override { return std::exchange(keys, {}); }
    void SetTitle(const std::string& a_title) override { title = a_title; }
    std::string keys, title;
};
} // namespace

TEST(ReplayControls, KeysPickTheSpeedAndPauseAndTheEndPausesForGood)
{
    auto owned = std::make_unique<KeyWindow>();
    // The engine takes ownership two lines on, so the plain pointer has to be fetched before the
    // move; it is good for as long as the engine lives.
    KeyWindow* window = owned.get();
    Engine engine(std::move(owned), Services::Headless());
    RunRecord record;
    record.header.rulesVersion = RulesVersion::c_name;
    record.events = {{1, RunEvent::eCampaign, 0, 0, {}}, {200, RunEvent::ePress, 5, 5, {}}};
    RunReplay replay(record);
    replay.Attach(engine);
    FrameLoop loop(engine);
    ReplayControls controls;

    struct Step
    {
        const char* keys;
        int speed;
        bool paused;
        const char* title;
    };
    // Each row starts from the state the row before left. "4 x" is three keys in one go: 4 picks
    // 8x, the space ends the pause of the row above, and x does nothing.
    const Step steps[] = {
        {"", 1, false, "Skirmora - replay 1x   (space: pause, 1-4: 1x 2x 4x 8x)"},
        {"3", 4, false, "Skirmora - replay 4x   (space: pause, 1-4: 1x 2x 4x 8x)"},
        {" ", 4, true, "Skirmora - replay 4x - paused   (space: pause, 1-4: 1x 2x 4x 8x)"},
        {"4 x", 8, false, "Skirmora - replay 8x   (space: pause, 1-4: 1x 2x 4x 8x)"},
    };
    for (const Step& s : steps)
    {
        window->keys = s.keys;
        controls.Apply(engine, loop, replay);
        EXPECT_EQ(loop.GetSpeed(), s.speed) << s.keys;
        EXPECT_EQ(loop.IsPaused(), s.paused) << s.keys;
        EXPECT_EQ(window->title, s.title);
    }
    while (!replay.IsFinished(engine))
        engine.Step();
    // In the table a space ended a pause; once the record has run out, the same key must leave it
    // standing.
    window->keys = " ";
    controls.Apply(engine, loop, replay);
    EXPECT_TRUE(loop.IsPaused()) << "a key does not start a finished replay again";
    EXPECT_EQ(window->title, "Skirmora - replay 8x - the end   (space: pause, 1-4: 1x 2x 4x 8x)");
}
