// The waiting commands' limits, which the desktop's script runner and the browser's automation
// both take from ScriptRunner: which lines wait how many frames, and what a line outside says.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/ScriptRunner.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/headless/HeadlessWindow.h"

TEST(ScriptRunnerTest, WaitingLinesAndTheirFrames)
{
    struct Case
    {
        const char* line;
        int frames; // -1: not a waiting line the runner accepts
    };
    const Case cases[] = {
        {"wait 1", 60},
        {"wait 0.5", 30},
        {"wait 0", 0},
        {"  wait\t2  ", 120},
        {"wait 3600", 216000},
        {"wait 3601", -1},
        {"wait -1", -1},
        {"wait nan", -1},
        {"wait inf", -1},
        {"wait 1 2", -1},
        {"wait", -1},
        {"frames 30", 30},
        {"frames 0", 0},
        {"frames 216000", 216000},
        {"frames 216001", -1},
        {"frames -1", -1},
        {"frames 2.5", -1},
        {"frames lots", -1},
        {"tap BtnNewGame", -1},
        {"waiting 3", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptRunner::WaitFrames(c.line), c.frames) << "\"" << c.line << "\"";
}

TEST(ScriptRunnerTest, ALineOutsideTheLimitsRunsNothingAndSaysWhy)
{
    Engine engine(std::make_unique<HeadlessWindow>(90, 160), Services::Headless());
    std::ostringstream out;
    ScriptRunner runner(engine, out);

    runner.Execute("frames 216001");
    runner.Execute("wait 3601");
    EXPECT_EQ(engine.GetScene().GetTime().frameCount, 0);
    EXPECT_EQ(out.str(), "{\"error\":\"frames needs a count between 0 and 216000\"}\n"
                         "{\"error\":\"wait needs SECONDS between 0 and 3600\"}\n");

    runner.Execute("frames 3");
    runner.Execute("wait 0.05");
    EXPECT_EQ(engine.GetScene().GetTime().frameCount, 6);
}
