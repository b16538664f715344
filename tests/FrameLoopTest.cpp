// The loop core on a made-up clock: fixed game frames whatever the display does, a stall made up
// for a few frames only, and the pace the game and a replay ask for.
#include <gtest/gtest.h>

#include "CountingWindow.h"

#include <vector>

#include "platform/Engine.h"
#include "platform/FrameLoop.h"
#include "platform/PointerTracker.h"

namespace
{
struct Loop
{
    Loop()
    {
        auto w = std::make_unique<CountingWindow>();
        window = w.get();
        engine = std::make_unique<Engine>(std::move(w), Services::Headless());
        loop = std::make_unique<FrameLoop>(*engine);
    }
    // Display frames at these real times; the game frames each ran.
    std::vector<int> Run(const std::vector<double>& a_times)
    {
        std::vector<int> steps;
        for (double t : a_times)
        {
            loop->Tick(t);
            steps.push_back(loop->GetLastSteps());
        }
        return steps;
    }
    FramePace& Pace() { return *engine->GetScene().GetServices().pace; }

    CountingWindow* window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<FrameLoop> loop;
};

std::vector<double> Every(double a_step, int a_count, double a_start = 0)
{
    std::vector<double> t;
    for (int i = 0; i < a_count; ++i)
        t.push_back(a_start + a_step * i);
    return t;
}
} // namespace

TEST(FrameLoop, GameTimeFollowsTheClockInFixedFramesAtAnyDisplayRate)
{
    struct Case
    {
        const char* what;
        double displayStep;
    };
    for (const Case& c : {Case{"60 Hz", 1.0 / 60}, Case{"120 Hz", 1.0 / 120}, Case{"144 Hz", 1.0 / 144},
                          Case{"50 Hz", 1.0 / 50}, Case{"jittery 60 Hz", 0}})
    {
        SCOPED_TRACE(c.what);
        Loop l;
        std::vector<double> times;
        if (c.displayStep > 0)
            times = Every(c.displayStep, static_cast<int>(10 / c.displayStep) + 1);
        else
            for (int i = 0; i <= 600; ++i)
                times.push_back(i / 60.0 + (i % 2 ? 0.004 : -0.004) * (i % 7 != 0));
        const std::vector<int> steps = l.Run(times);
        // Ten seconds of clock are 600 game frames (the first display frame runs one), each drawn.
        int total = 0;
        for (int s : steps)
            total += s;
        EXPECT_NEAR(total, 601, 1);
        EXPECT_EQ(l.window->draws, static_cast<int>(times.size())) << "every display frame draws";
        EXPECT_FLOAT_EQ(l.engine->GetScene().GetTime().deltaTime, Engine::c_frameTime);
        for (int s : steps)
            EXPECT_LE(s, 2) << "a steady display never runs a burst";
    }
}

TEST(FrameLoop, AStallIsMadeUpForAFewFramesAndBeyondThatIsAPause)
{
    Loop l;
    const std::vector<int> steps = l.Run({0, 1.0 / 60, 2.0 / 60, 2.0 / 60 + 0.05, 3.0, 3.0 + 1.0 / 60});
    EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 3, FrameLoop::c_maxCatchUp, 1}));
}

TEST(FrameLoop, TheBattleSpeedAndAReplaySpeedMultiplyTheFramesAndPauseStopsThem)
{
    Loop l;
    l.Run({0});
    l.Pace().framesPerDraw = 4;
    EXPECT_EQ(l.Run({1.0 / 60, 2.0 / 60}), (std::vector<int>{4, 4}));
    l.loop->SetSpeed(8);
    EXPECT_EQ(l.Run({3.0 / 60}), (std::vector<int>{32}));
    l.loop->SetPaused(true);
    EXPECT_EQ(l.Run({4.0 / 60, 5.0}), (std::vector<int>{0, 0}));
    EXPECT_EQ(l.window->draws, 6) << "a paused replay still draws";
}

TEST(FrameLoop, ASkipRunsUndrawnUntilTheGameLetsGo)
{
    Loop l;
    l.Run({0});
    l.Pace().skipping = true;
    const int drawsBefore = l.window->draws;
    l.Run({1.0 / 60});
    EXPECT_EQ(l.loop->GetLastSteps(), 1 + FrameLoop::c_maxSkipFrames) << "bounded, so the window answers";
    EXPECT_EQ(l.window->draws, drawsBefore + 1);
    l.Pace().skipping = false;
    EXPECT_EQ(l.Run({2.0 / 60}), (std::vector<int>{1}));
}

TEST(PointerLatch, APressStaysUntilAGameFrameHasSeenIt)
{
    // Pumps (held, pressed since the last pump) and samples between them, as a fast display does.
    PointerTracker latch;
    struct Step
    {
        bool pump, held, pressed; // a pump with this news, or else a game frame's sample
        bool seen;                // what the sample shows as held
    };
    const std::vector<Step> steps = {
        {true, false, true, false},   // down and up within one pump
        {true, false, false, false},  // another pump: still latched
        {false, false, false, true},  // the game frame sees the tap
        {false, false, false, false}, // and the next one sees it over
        {true, true, true, false},    // a press that is held
        {false, false, false, true},  {false, false, false, true}, {true, false, false, false}, // let go
        {false, false, false, false},
    };
    bool held = false;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const Step& s = steps[i];
        if (s.pump)
        {
            // The pump's news as the mouse events that bring it.
            if (s.pressed) latch.MouseButton(0, true, {1, 2});
            if (s.pressed ? !s.held : held != s.held) latch.MouseButton(0, s.held, {1, 2});
            held = s.held;
        }
        else
            EXPECT_EQ(latch.Take().primary, s.seen) << "step " << i;
    }
}
