#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/GameStart.h"
#include "app/ReplayControls.h"
#include "app/RunReplay.h"
#include "app/ScriptChannel.h"
#include "app/ScriptRunner.h"
#include "bot/AutoPlay.h"
#include "persistence/ExportCodec.h"
#include "platform/AssetLocation.h"
#include "platform/Engine.h"
#include "platform/FilePrefStore.h"
#include "platform/FileRunStore.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ResourceFolder.h"
#include "platform/RunRecorder.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/sdl/OffscreenWindow.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlTransfer.h"
#include "platform/sdl/SdlWindow.h"

namespace
{
constexpr const char* c_prefWindowX = "windowX";
constexpr const char* c_prefWindowY = "windowY";
constexpr const char* c_prefWindowWidth = "windowWidth";
constexpr const char* c_prefWindowHeight = "windowHeight";

// A window sized by --window is this run's only; one the player moved or sized is kept.
void RememberWindow(const Window& a_window)
{
    WindowPlacement place;
    if (!a_window.GetPlacement(place)) return;
    Prefs::SetInt(c_prefWindowX, place.x);
    Prefs::SetInt(c_prefWindowY, place.y);
    Prefs::SetInt(c_prefWindowWidth, place.width);
    Prefs::SetInt(c_prefWindowHeight, place.height);
}
} // namespace

GameApp::GameApp(Options a_options) : m_options(std::move(a_options)) {}

GameApp::~GameApp()
{
    Log::CloseFile();
}

void GameApp::SetUpServices(RunReplay* a_replay, Services& a_services)
{
    const std::string dir = m_options.dataDir;
    a_services.log = Services::InUse().log; // the process's log: standard error as the caller set it
    if (!a_services.log->OpenFile(dir + "/skirmora.log"))
        Log::Warning("Log: cannot write " + dir + "/skirmora.log");
    std::shared_ptr<FilePrefStore> store;
    if (!a_replay)
    {
        store = std::make_shared<FilePrefStore>(dir + "/prefs.json");
        store->Load();
    }
    m_start.language = m_options.language;
    m_start.server = m_options.serverUrl;
    m_start.seed = m_options.seed;
    m_start.clockSeed = static_cast<int>(std::chrono::system_clock::now().time_since_epoch().count());
    m_start.debug = m_options.debug;
    GameStart::Settle(m_start, a_replay, std::move(store), a_services);
}

std::unique_ptr<Engine> GameApp::MakeEngine(std::ostream& a_err, Services a_services,
                                            const RunReplay* a_replay)
{
    a_services.app = std::make_shared<HeadlessApp>(SKIRMORA_VERSION);
    // The highscore service is reached for real, with or without a window.
    GameStart::ConnectHttp(a_services, a_replay, [] { return std::make_shared<CurlHttpClient>(); });
    // Exports go into the data directory, and an import takes the newest one found there.
    auto transfer = std::make_shared<SdlTransfer>(m_options.dataDir, ExportCodec::IsExportFileName);
    a_services.transfer = transfer;
    if (m_options.headless)
    {
        const int w = m_options.windowSizeGiven ? m_options.windowWidth : 1080;
        const int h = m_options.windowSizeGiven ? m_options.windowHeight : 1920;
        // Headless still takes screenshots where SDL's offscreen driver can draw them.
        return GameStart::MakeEngine(std::make_unique<OffscreenWindow>(w, h, m_assetDir),
                                     std::move(a_services));
    }
    WindowConfig config;
    config.width = m_options.windowWidth;
    config.height = m_options.windowHeight;
    config.sizeGiven = m_options.windowSizeGiven;
    config.fullscreen = m_options.fullscreen;
    // Without --window the window comes back where the player left it, at the size it had.
    if (!m_options.windowSizeGiven && Prefs::GetInt(c_prefWindowWidth, 0) > 0 &&
        Prefs::GetInt(c_prefWindowHeight, 0) > 0)
    {
        config.width = Prefs::GetInt(c_prefWindowWidth, config.width);
        config.height = Prefs::GetInt(c_prefWindowHeight, config.height);
        config.placeGiven = true;
        config.x = Prefs::GetInt(c_prefWindowX, 0);
        config.y = Prefs::GetInt(c_prefWindowY, 0);
    }
    config.assetDir = m_assetDir;
    std::string error;
    std::unique_ptr<Window> window = CreateSdlWindow(config, error);
    if (window) a_services.audio = std::shared_ptr<AudioDevice>(CreateSdlAudio(m_assetDir));
    if (window) a_services.app = std::make_shared<SdlApp>(SKIRMORA_VERSION);
    if (auto* sdl = dynamic_cast<SdlWindow*>(window.get()))
        sdl->m_onDropFile = [transfer](const std::string& a_path) { transfer->ReceivePath(a_path); };
    if (!window)
    {
        a_err << "skirmora: cannot open a window: " << error
              << "\n(run with --headless --script FILE to play without one)\n";
        return nullptr;
    }
    return GameStart::MakeEngine(std::move(window), std::move(a_services));
}

void GameApp::WatchBestRun(const std::string& a_runs) const
{
    // The best run plays in a window of its own; the game goes on meanwhile.
    const std::string best = a_runs + "/best.run";
    if (m_options.headless)
    {
        Log::Info("Runs: the best run is " + best + "; a replay shows in a window (skirmora --replay FILE)");
        return;
    }
    while (waitpid(-1, nullptr, WNOHANG) > 0) // earlier replay windows the player has closed
    {
    }
    const char* argv[] = {"skirmora", "--replay", best.c_str(), "--data-dir", m_options.dataDir.c_str(),
                          nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        Log::Warning("Runs: cannot start the replay of " + best);
    else
        Log::Info("Runs: the best run plays in a window of its own (process " + std::to_string(pid) + ")");
}

int GameApp::Replay(Engine& a_engine, RunReplay& a_replay, std::ostream& a_out, std::ostream& a_err)
{
    if (a_engine.GetWindow().IsHeadless())
    {
        // As fast as the processor allows; a record whose input ran out still ends.
        while (a_engine.IsRunning() && !a_replay.IsFinished(a_engine))
            a_engine.Step();
    }
    else
    {
        // The way to the campaign (menus, earlier campaigns of the same session) runs undrawn.
        while (a_engine.IsRunning() && a_engine.GetFrame() + 1 < a_replay.GetCampaignFrame())
            a_engine.Step();
        FrameLoop loop(a_engine);
        RunWindow(a_engine, loop, &a_replay);
    }
    a_out << a_replay.ResultLine(a_engine) << std::endl;
    const std::string disagreement = a_replay.Disagreement(a_engine);
    if (disagreement.empty()) return 0;
    a_err << "skirmora: the replay does not match its record: " << disagreement << "\n";
    return 1;
}

void GameApp::RunWindow(Engine& a_engine, FrameLoop& a_loop, RunReplay* a_replay)
{
    // Where presenting does not wait for the display (the software renderer), a frame that came
    // early sleeps out the rest of the display's frame instead of spinning a core.
    constexpr auto c_slack = std::chrono::milliseconds(1);
    // The refresh rate, asked again now and then: the window may move to another display.
    struct
    {
        int hz = 0;
        int age = 0;
        int Get(Window& a_window)
        {
            if (age-- <= 0)
            {
                hz = a_window.GetRefreshRate();
                age = 120;
            }
            return hz;
        }
    } refresh;
    const auto start = std::chrono::steady_clock::now();
    ReplayControls controls;
    for (;;)
    {
        const auto now = std::chrono::steady_clock::now();
        if (a_replay) controls.Apply(a_engine, a_loop, *a_replay);
        if (!a_loop.Tick(std::chrono::duration<double>(now - start).count())) break;
        // The budget is the display's frame: a 120 or 144 Hz screen gets every one of its frames.
        const int hz = refresh.Get(a_engine.GetWindow());
        const auto budget = std::chrono::microseconds(1'000'000 / (hz > 0 ? hz : 60));
        const auto spent = std::chrono::steady_clock::now() - now;
        if (spent + c_slack < budget) std::this_thread::sleep_for(budget - spent);
    }
}

int GameApp::Run(std::istream* a_stdin, std::ostream& a_out, std::ostream& a_err)
{
    std::ifstream file;
    std::istream* script = nullptr;
    if (m_options.script == "-")
        script = a_stdin;
    else if (!m_options.script.empty())
    {
        file.open(m_options.script);
        if (!file)
        {
            a_err << "skirmora: cannot read script " << m_options.script << "\n";
            return 1;
        }
        script = &file;
    }
    std::shared_ptr<RunReplay> replay;
    if (!m_options.replay.empty())
    {
        const std::optional<std::string> bytes = FileRunStore::ReadFile(m_options.replay);
        std::string error = "cannot read the file";
        std::optional<RunRecord> record = bytes ? RunReplay::Check(*bytes, error) : std::nullopt;
        if (!record)
        {
            a_err << "skirmora: cannot replay " << m_options.replay << ": " << error << "\n";
            return 1;
        }
        replay = std::make_shared<RunReplay>(std::move(*record));
    }

    Services services = Services::Headless();
    SetUpServices(replay.get(), services);
    m_assetDir = AssetLocation::Find();
    ResourceFolder::SetRoot(m_assetDir);
    std::unique_ptr<Engine> engine = MakeEngine(a_err, std::move(services), replay.get());
    if (!engine) return 1;
    const std::string runs = (std::filesystem::path(m_options.dataDir) / "runs").string();
    const std::shared_ptr<RunRecorder> recorder =
        GameStart::Begin(*engine, m_start, replay, replay ? nullptr : std::make_shared<FileRunStore>(runs),
                         [this, runs] { WatchBestRun(runs); });
    // The first frame fills the screen before any command or tap can arrive.
    engine->Frame();
    if (replay) return Replay(*engine, *replay, a_out, a_err);

    if (m_options.autoplay)
    {
        ScriptChannel channel(*engine);
        AutoPlay bot(*engine, channel, m_options.seed.value_or(0));
        const bool finished = bot.Run();
        a_out << bot.ResultLine() << std::endl;
        if (!finished) a_err << "skirmora: the autoplay gave up: " << bot.GetFailure() << "\n";
        return finished ? 0 : 1;
    }
    if (script)
    {
        ScriptRunner runner(*engine, a_out);
        for (std::string line;
             engine->IsRunning() && !runner.IsQuitRequested() && std::getline(*script, line);)
            runner.Execute(line);
        if (runner.IsQuitRequested() || engine->GetWindow().IsHeadless()) return 0;
    }
    FrameLoop loop(*engine);
    RunWindow(*engine, loop, nullptr);
    if (!m_options.windowSizeGiven) RememberWindow(engine->GetWindow());
    return 0;
}
