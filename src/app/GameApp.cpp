#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/AutoPlay.h"
#include "app/ScriptRunner.h"
#include "localisation/LNG.h"
#include "online/ServerConfig.h"
#include "online/WebRequest.h"
#include "platform/Engine.h"
#include "platform/FilePrefStore.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/ResourceFolder.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/sdl/OffscreenWindow.h"
#include "persistence/ExportCodec.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlTransfer.h"
#include "platform/sdl/SdlWindow.h"
#include "scene/GameScene.h"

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

void GameApp::SetUpServices()
{
    const std::string dir = m_options.dataDir;
    if (!Log::OpenFile(dir + "/skirmora.log")) Log::Warning("Log: cannot write " + dir + "/skirmora.log");

    auto store = std::make_shared<FilePrefStore>(dir + "/prefs.json");
    store->Load();
    Prefs::Use(store);

    const int seed = m_options.seed
                         ? *m_options.seed
                         : static_cast<int>(std::chrono::system_clock::now().time_since_epoch().count());
    Random::InitState(seed);

    if (!m_options.serverUrl.empty()) ServerConfig::SetBaseUrl(m_options.serverUrl);
    // A language from the command line holds for this run only: it is not stored.
    if (!m_options.language.empty()) LNG::Init(m_options.language);
}

std::unique_ptr<Engine> GameApp::MakeEngine(std::ostream& a_err)
{
    Services services = Services::Headless();
    services.app = std::make_shared<HeadlessApp>(SKIRMORA_VERSION);
    // The highscore service is reached for real, with or without a window.
    services.http = std::make_shared<CurlHttpClient>();
    WebRequest::SetClient(services.http.get());
    // Exports go into the data directory, and an import takes the newest one found there.
    auto transfer = std::make_shared<SdlTransfer>(m_options.dataDir, ExportCodec::IsExportFileName);
    services.transfer = transfer;
    if (m_options.headless)
    {
        const int w = m_options.windowSizeGiven ? m_options.windowWidth : 1080;
        const int h = m_options.windowSizeGiven ? m_options.windowHeight : 1920;
        // Headless still takes screenshots where SDL's offscreen driver can draw them.
        return std::make_unique<Engine>(std::make_unique<OffscreenWindow>(w, h, SKIRMORA_ASSET_DIR),
                                        std::move(services));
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
    config.assetDir = SKIRMORA_ASSET_DIR;
    std::string error;
    std::unique_ptr<Window> window = CreateSdlWindow(config, error);
    if (window) services.audio = std::shared_ptr<AudioDevice>(CreateSdlAudio(SKIRMORA_SOUND_ASSET_DIR));
    if (window) services.app = std::make_shared<SdlApp>(SKIRMORA_VERSION);
    if (auto* sdl = dynamic_cast<SdlWindow*>(window.get()))
        sdl->m_onDropFile = [transfer](const std::string& a_path) { transfer->ReceivePath(a_path); };
    if (!window)
    {
        a_err << "skirmora: cannot open a window: " << error
              << "\n(run with --headless --script FILE to play without one)\n";
        return nullptr;
    }
    return std::make_unique<Engine>(std::move(window), std::move(services));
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

    SetUpServices();
    ResourceFolder::SetRoot(SKIRMORA_ASSET_DIR);
    std::unique_ptr<Engine> engine = MakeEngine(a_err);
    if (!engine) return 1;
    GameScene::Build(engine->GetScene(), GameSceneOptions{m_options.debug});
    // The first frame fills the screen before any command or tap can arrive.
    engine->Frame();

    if (m_options.autoplay)
    {
        AutoPlay bot(*engine, m_options.seed.value_or(0));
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
    // A real window: frames as long as the clock says, a stall counted as one long frame at most.
    // Where presenting does not wait for the display (the software renderer), a frame that came
    // early sleeps out the rest of a 60th of a second instead of spinning a core.
    constexpr float c_maxFrame = 0.1f;
    constexpr auto c_frameBudget = std::chrono::microseconds(16'667);
    constexpr auto c_slack = std::chrono::milliseconds(1);
    auto last = std::chrono::steady_clock::now();
    for (;;)
    {
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), c_maxFrame);
        last = now;
        if (!engine->Frame(dt)) break;
        const auto spent = std::chrono::steady_clock::now() - now;
        if (spent + c_slack < c_frameBudget) std::this_thread::sleep_for(c_frameBudget - spent);
    }
    if (!m_options.windowSizeGiven) RememberWindow(engine->GetWindow());
    return 0;
}
