// The browser program: the page's settings, the localStorage preference store, the generator, the
// web backends, the scene, and a frame loop the browser drives (never a blocking loop).
#include <algorithm>
#include <emscripten.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "app/GameStart.h"
#include "app/ReplayControls.h"
#include "app/RunReplay.h"
#include "app/web/WebAutomation.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Base64.h"
#include "platform/Engine.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Md5.h"
#include "platform/ResourceFolder.h"
#include "platform/RunRecorder.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/LocalStoragePrefStore.h"
#include "platform/web/WebApp.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebGlue.h"
#include "platform/web/WebRunStore.h"
#include "platform/web/WebTransfer.h"
#include "platform/web/WebWindow.h"

namespace
{
// The resource folder in the in-memory file system; the art itself is served beside the page.
constexpr const char* c_assetRoot = "/assets";
constexpr const char* c_assetUrl = "assets";
constexpr double c_fastBudgetMs = 12; // a fast replay's game work per page frame

struct WebGame
{
    StartSettings start;
    Services services; // gathered in the start-up's steps, then handed to the engine
    std::unique_ptr<Engine> engine;
    WebWindow* window = nullptr;
    std::unique_ptr<WebAutomation> automation;
    std::unique_ptr<FrameLoop> loop;
    std::shared_ptr<RunRecorder> recorder;
    std::shared_ptr<RunReplay> replay;
    bool fast = false; // the replay runs as fast as it can, drawing only now and then
    bool replayEnded = false;
    ReplayControls controls;
    int awayCount = 0;
    int boot = 0; // start-up steps done; each runs in a frame of its own
};
WebGame* g_game = nullptr;

std::string Setting(const char* a_name)
{
    return TakeJsString(skirmora_setting(a_name));
}

// The resource folder lists sprites by the served PNGs, from the page's list of files.
void MakeResourceFolder()
{
    std::istringstream files(TakeJsString(skirmora_sprite_files()));
    std::vector<std::string> listing;
    for (std::string rel; std::getline(files, rel);)
        if (!rel.empty() && rel.find("..") == std::string::npos) listing.push_back(rel);
    if (listing.empty()) Log::Warning("WebMain: the page lists no art; sprites draw as rectangles");
    ResourceFolder::UseListing(std::move(listing));
    ResourceFolder::SetRoot(c_assetRoot);
}

// A replay's frames: on the clock (or as fast as the page allows), then its result, once.
void ReplayFrame(WebGame& a_game, double a_now)
{
    Engine& engine = *a_game.engine;
    RunReplay& replay = *a_game.replay;
    if (a_game.fast)
    {
        while (engine.IsRunning() && !replay.IsFinished(engine) &&
               emscripten_get_now() - a_now < c_fastBudgetMs)
            engine.Step();
        engine.PumpEvents();
        engine.Draw();
    }
    else
    {
        a_game.controls.Apply(engine, *a_game.loop, replay);
        a_game.loop->Tick(a_now / 1000.0);
    }
    if (!a_game.replayEnded && replay.IsFinished(engine))
    {
        a_game.replayEnded = true;
        skirmora_replay_done(replay.ResultLine(engine).c_str());
        const std::string disagreement = replay.Disagreement(engine);
        if (!disagreement.empty())
            Log::Warning("WebMain: the replay does not match its record: " + disagreement);
    }
}

// The record ?replay= asked for, when this build can play it; the reason goes to the page otherwise.
std::shared_ptr<RunReplay> LoadReplay()
{
    const std::string wanted = Setting("replay");
    if (wanted.empty()) return nullptr;
    // "best": the player's best run from this browser's storage; otherwise what the page fetched.
    std::string error =
        wanted == "best" ? "no best run is kept in this browser" : "the record could not be fetched";
    const std::string text = wanted == "best" ? "" : TakeJsString(skirmora_replay_record());
    const std::optional<std::string> bytes = wanted == "best" ? WebRunStore().ReadBest()
                                             : text.empty()   ? std::nullopt
                                                              : Base64::Decode(text);
    std::optional<RunRecord> record = bytes ? RunReplay::Check(*bytes, error) : std::nullopt;
    if (!record)
    {
        Log::Warning("WebMain: cannot replay " + wanted + ": " + error);
        skirmora_replay_done(nlohmann::json{{"error", error}}.dump().c_str());
        return nullptr;
    }
    return std::make_shared<RunReplay>(std::move(*record));
}

// Start-up in steps, one per browser frame: the page stays responsive while the game starts, with
// no single long task (a phone's browser counts those against the page).
void BootStep(WebGame& a_game)
{
    switch (a_game.boot++)
    {
    case 0:
        MakeResourceFolder();
        return;
    case 1:
    {
        Services& services = a_game.services;
        services.app = std::make_shared<WebApp>(SKIRMORA_VERSION);
        services.audio = std::make_shared<WebAudio>();
        GameStart::ConnectHttp(services, a_game.replay.get(),
                               [] { return std::make_shared<FetchHttpClient>(); });
        services.transfer = std::make_shared<WebTransfer>();
        auto window = std::make_unique<WebWindow>(c_assetRoot, c_assetUrl);
        a_game.window = window.get();
        a_game.engine = GameStart::MakeEngine(std::move(window), std::move(services));
        return;
    }
    case 2:
        a_game.fast = a_game.replay && !Setting("fast").empty();
        a_game.recorder = GameStart::Begin(*a_game.engine, a_game.start, a_game.replay,
                                           a_game.replay ? nullptr : std::make_shared<WebRunStore>(),
                                           [] { skirmora_open_url("?replay=best"); });
        return;
    case 3:
        // The first frame, its drawing in the next step: it fills the screen before any command
        // or tap can arrive.
        a_game.window->SetDrawing(false);
        a_game.engine->Frame();
        a_game.window->SetDrawing(true);
        return;
    default:
        a_game.window->Render(a_game.engine->GetScene());
        a_game.automation = std::make_unique<WebAutomation>(*a_game.engine, *a_game.window);
        a_game.loop = std::make_unique<FrameLoop>(*a_game.engine);
        skirmora_frame_done(0, 1);
        return;
    }
}
constexpr int c_bootSteps = 5;

void Frame()
{
    WebGame& game = *g_game;
    if (game.boot < c_bootSteps)
    {
        BootStep(game);
        return;
    }
    const double now = emscripten_get_now();
    // Back from the background: the time away was no game time (a hidden tab gets no frames, so
    // the gap shows up here), and the game goes on as if one frame had passed.
    const int awayCount = skirmora_away_count();
    if (awayCount != game.awayCount)
    {
        game.awayCount = awayCount;
        game.loop->Resync();
    }
    // Automation commands run their own frames; otherwise the real clock says how many.
    if (!game.automation->Step())
    {
        if (game.replay)
            ReplayFrame(game, now);
        else
            game.loop->Tick(now / 1000.0);
    }
    skirmora_frame_done(emscripten_get_now() - now, game.engine->IsAway() ? 0 : 1);
    if (!game.engine->IsRunning() || game.automation->IsQuitRequested())
    {
        emscripten_cancel_main_loop();
        Log::Info("WebMain: the game has ended");
        skirmora_ended();
    }
}
} // namespace

// For the page's tests: the game's MD5 of a text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skirmora_md5(const char* a_text)
{
    static std::string hex;
    hex = Md5::Hex(a_text ? a_text : "");
    return hex.c_str();
}

int main()
{
    g_game = new WebGame;
    WebGame& game = *g_game;
    game.replay = LoadReplay();
    const std::string seed = Setting("seed");
    if (!seed.empty()) game.start.seed = std::atoi(seed.c_str());
    game.start.clockSeed = static_cast<int>(emscripten_get_now() * 1000.0 + emscripten_random() * 1e6);
    game.start.server = Setting("server");
    game.start.language = Setting("lang");
    game.start.debug = Setting("debug") == "1";
    std::shared_ptr<LocalStoragePrefStore> store;
    if (!game.replay) // a replay's store is its own: watching never touches the player's saves
    {
        store = std::make_shared<LocalStoragePrefStore>();
        // A browser may clear a site's storage under pressure: the first save asks it not to.
        store->AskToKeepOnWriteOf(LoadSaveGame::c_prefStr);
    }
    game.services = Services::Headless();
    GameStart::Settle(game.start, game.replay.get(), std::move(store), game.services);
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
