// How much faster than real time the game plays without a window: whole campaigns of the bot
// (--autoplay) and headless replays of the committed run records (--replay), each as simulated
// seconds per wall second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/Options.h"
#include "app/RunCheck.h"
#include "app/ScriptChannel.h"
#include "bot/AutoPlay.h"
#include "data/ResourceControl.h"
#include "online/WebRequest.h"
#include "platform/Engine.h"
#include "platform/FileRunStore.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/ResourceFolder.h"
#include "platform/RunRecord.h"
#include "platform/headless/HeadlessWindow.h"
#include "scene/GameScene.h"

namespace
{
std::vector<std::filesystem::path> RunRecords()
{
    namespace fs = std::filesystem;
    std::vector<fs::path> records;
    for (const auto& entry : fs::directory_iterator(fs::path(SKIRMORA_SOURCE_DIR) / "tests/fixtures/runs"))
        if (entry.path().extension() == ".run") records.push_back(entry.path());
    std::sort(records.begin(), records.end());
    return records;
}

// The program's headless start (GameApp) with a store in memory: the disk's syncs are not the
// game's speed. The screen is the headless one's default size.
std::unique_ptr<Engine> StartHeadless(int a_seed)
{
    Services services = Services::Headless(); // its store is in memory
    services.resources->SetRoot(SKIRMORA_ASSET_DIR);
    services.log = Services::InUse().log; // quiet while measuring, as the benchmark set it
    Services::Use(services);
    Random::InitState(a_seed);
    ResourceControl::Reset(); // read again from the art, whatever a benchmark before it loaded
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
            ScriptChannel channel(*engine);
            AutoPlay bot(*engine, channel, seed);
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

// The committed run records (tests/fixtures/runs), each played as `skirmora --headless --replay
// FILE` plays it: the same command line and GameApp, in this process. The wall time is the
// program's from reading the record to its result line; the simulated time is the replay's frames.
static void BM_ReplayRecords(benchmark::State& a_state)
{
    namespace fs = std::filesystem;
    const std::vector<fs::path> records = RunRecords();
    if (records.empty()) a_state.SkipWithError("no run records in tests/fixtures/runs");
    const fs::path dataDir =
        fs::temp_directory_path() / ("skirmora-bench-replay-" + std::to_string(::getpid()));

    Log::SetStderr(false);
    double simulated = 0, wall = 0;
    for (auto _ : a_state)
        for (const fs::path& record : records)
        {
            const std::string name = record.filename().string();
            // What the record says its campaign ended with: "days kills deaths won stateHash".
            std::string error;
            const std::optional<RunRecord> parsed =
                RunRecord::Parse(FileRunStore::ReadFile(record.string()).value_or(""), error);
            const RunEvent* end = parsed ? parsed->FindEnd() : nullptr;
            if (!end)
            {
                a_state.SkipWithError((name + ": cannot read the end it recorded: " + error).c_str());
                break;
            }

            const std::string file = record.string(), dir = dataDir.string();
            const char* argv[] = {"skirmora",   "--headless", "--replay",
                                  file.c_str(), "--data-dir", dir.c_str()};
            std::ostringstream out, err;
            const auto start = std::chrono::steady_clock::now();
            Options options;
            int status = CommandLine::Parse(6, const_cast<char**>(argv), options, out, err);
            if (status == CommandLine::c_continue) status = GameApp(options).Run(nullptr, out, err);
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

            const nlohmann::json line = nlohmann::json::parse(out.str(), nullptr, false);
            const std::string replayed = line.is_object()
                                             ? std::to_string(line.value("days", -1)) + " " +
                                                   std::to_string(line.value("kills", -1)) + " " +
                                                   std::to_string(line.value("deaths", -1)) + " " +
                                                   (line.value("won", false) ? "1" : "0") + " " +
                                                   line.value("stateHash", std::string())
                                             : "no result line";
            if (status != 0 || replayed != end->text)
            {
                a_state.SkipWithError((name + ": the record ends with \"" + end->text +
                                       "\", the replay gave \"" + replayed + "\" (exit " +
                                       std::to_string(status) + ") " + err.str())
                                          .c_str());
                break;
            }
            simulated += line.value("frames", int64_t{0}) / 60.0;
        }
    Log::SetStderr(true);
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
    Report(a_state, simulated, wall);
    a_state.counters["records"] = static_cast<double>(records.size());
}
BENCHMARK(BM_ReplayRecords)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// The highscore service's verifier: the committed run records checked by RunCheck as
// skirmora-run-check checks a posted one (its process start left out), each as simulated seconds
// per wall second, and records checked per second on one core.
static void BM_RunCheck(benchmark::State& a_state)
{
    const std::vector<std::filesystem::path> records = RunRecords();
    if (records.empty()) a_state.SkipWithError("no run records in tests/fixtures/runs");
    Log::SetStderr(false);
    double simulated = 0, wall = 0;
    int checked = 0;
    for (auto _ : a_state)
        for (const std::filesystem::path& record : records)
        {
            const std::string bytes = FileRunStore::ReadFile(record.string()).value_or("");
            const auto start = std::chrono::steady_clock::now();
            RunCheck::Limits limits;
            limits.assetDir = SKIRMORA_ASSET_DIR;
            const RunCheck::Verdict v = RunCheck(limits).Check(bytes);
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!v.verified)
            {
                a_state.SkipWithError((record.filename().string() + ": refused: " + v.reason).c_str());
                break;
            }
            simulated += v.frames / 60.0;
            ++checked;
        }
    Log::SetStderr(true);
    Report(a_state, simulated, wall);
    a_state.counters["checks_per_s"] = wall > 0 ? checked / wall : 0;
}
BENCHMARK(BM_RunCheck)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
