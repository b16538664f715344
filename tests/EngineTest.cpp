// The frame loop's drawing: a headless run of the real game builds no draw list at all (the
// automation's reports work out what they need themselves), a screenshot draws once, and a frame
// with drawing off never reaches the window.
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
#include "platform/headless/HeadlessWindow.h"
#include "platform/sdl/OffscreenWindow.h"
#include "scene/GameScene.h"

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
    Prefs::Use(std::make_shared<MemoryPrefStore>());
    LNG::Init("en");
    Random::InitState(5);
    Scene& scene = a_engine.GetScene();
    GameScene::Build(scene);
    scene.FindComponent<GUIMap>()->InitMap(nullptr, GUIMap::c_startSector);
    auto roster = std::make_shared<SoldierList>();
    Soldiers::Init();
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

TEST(Engine, AHeadlessGameBuildsNoDrawListWhileTheAutomationReadsIt)
{
    for (bool offscreen : {false, true})
    {
        SCOPED_TRACE(offscreen ? "offscreen window" : "headless window");
        std::unique_ptr<Window> window = offscreen ? std::make_unique<OffscreenWindow>(1080, 1920, "")
                                                   : std::make_unique<HeadlessWindow>(1080, 1920);
        Engine engine(std::move(window), Services::Headless());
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

TEST(Engine, FramesWithDrawingOffNeverReachTheWindow)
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
