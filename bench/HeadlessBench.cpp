// How much faster than real time the game plays without a window: whole campaigns of the bot
// (--autoplay) and a campaign of fixed input, each as simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "app/AutoPlay.h"
#include "app/ScriptRunner.h"
#include "data/ResourceControl.h"
#include "online/WebRequest.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/ResourceFolder.h"
#include "platform/headless/HeadlessWindow.h"
#include "scene/GameScene.h"

namespace
{
// The program's headless start (GameApp) with a store in memory: the disk's syncs are not the
// game's speed. The screen is the headless one's default size.
std::unique_ptr<Engine> StartHeadless(int a_seed)
{
    Prefs::Use(std::make_shared<MemoryPrefStore>());
    Random::InitState(a_seed);
    ResourceFolder::SetRoot(SKIRMORA_ASSET_DIR);
    ResourceControl::Reset(); // read again from the art, whatever a benchmark before it loaded
    Services services = Services::Headless();
    WebRequest::SetClient(services.http.get());
    auto engine = std::make_unique<Engine>(std::make_unique<HeadlessWindow>(1080, 1920), std::move(services));
    GameScene::Build(engine->GetScene());
    engine->Frame();
    return engine;
}

double GameSeconds(Engine& a_engine)
{
    return a_engine.GetScene().GetTime().time;
}

void Report(benchmark::State& a_state, double a_simulated, double a_wall)
{
    a_state.counters["simulated_s"] = a_simulated;
    a_state.counters["x_real_time"] = a_wall > 0 ? a_simulated / a_wall : 0;
}
} // namespace

// The bot's campaigns for seeds 1 to 20, one after another, as `skirmora --headless --autoplay`
// plays them (scene building and start-up included).
static void BM_AutoplayCampaigns(benchmark::State& a_state)
{
    Log::SetStderr(false);
    double simulated = 0, wall = 0;
    int days = 0, kills = 0, deaths = 0;
    for (auto _ : a_state)
        for (int seed = 1; seed <= 20; ++seed)
        {
            const auto start = std::chrono::steady_clock::now();
            auto engine = StartHeadless(seed);
            AutoPlay bot(*engine, seed);
            if (!bot.Run())
                a_state.SkipWithError(("seed " + std::to_string(seed) + ": " + bot.GetFailure()).c_str());
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            simulated += GameSeconds(*engine);
            days += bot.GetResult().days;
            kills += bot.GetResult().kills;
            deaths += bot.GetResult().deaths;
        }
    Log::SetStderr(true);
    Report(a_state, simulated, wall);
    // The sums over the seeds, to compare with the program's own runs (scripts/autoplay-all).
    a_state.counters["days"] = days;
    a_state.counters["kills"] = kills;
    a_state.counters["deaths"] = deaths;
}
BENCHMARK(BM_AutoplayCampaigns)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A campaign of fixed input: the moves the bot made for seed 4, played again as a plain script
// (no decisions, no reading of state), which is what a headless replay of a record does.
static void BM_FixedInputCampaign(benchmark::State& a_state)
{
    Log::SetStderr(false);
    // Record the bot's commands once, untimed.
    std::vector<std::string> commands;
    int days = 0;
    {
        auto engine = StartHeadless(4);
        AutoPlay bot(*engine, 4);
        bot.RecordCommands(&commands);
        bot.Run();
        days = bot.GetResult().days;
    }
    double simulated = 0, wall = 0;
    for (auto _ : a_state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto engine = StartHeadless(4);
        std::ostringstream sink;
        ScriptRunner runner(*engine, sink);
        for (const std::string& line : commands)
            runner.Execute(line);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += GameSeconds(*engine);
        const nlohmann::json end = runner.TakeState().value("end", nlohmann::json::object());
        const nlohmann::json lines = end.value("lines", nlohmann::json::array());
        if (lines.empty() || lines[0] != std::to_string(days))
            a_state.SkipWithError("the commands played again did not win the same campaign");
    }
    Log::SetStderr(true);
    Report(a_state, simulated, wall);
}
BENCHMARK(BM_FixedInputCampaign)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
