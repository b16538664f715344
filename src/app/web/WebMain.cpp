// The browser program: the page's settings, the localStorage preference store, the generator, the
// web backends, the scene, and a frame loop the browser drives (never a blocking loop).
#include <algorithm>
#include <emscripten.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/web/WebAutomation.h"
#include "localisation/LNG.h"
#include "online/ServerConfig.h"
#include "online/WebRequest.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Md5.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/ResourceFolder.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/LocalStoragePrefStore.h"
#include "platform/web/WebApp.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebGlue.h"
#include "platform/web/WebTransfer.h"
#include "platform/web/WebWindow.h"
#include "scene/GameScene.h"

namespace
{
// The resource folder in the in-memory file system; the art itself is served beside the page.
constexpr const char* c_assetRoot = "/assets";
constexpr const char* c_assetUrl = "assets";
constexpr float c_maxFrame = 0.1f; // a stall counts as one long frame at most

struct WebGame
{
    std::unique_ptr<Engine> engine;
    WebWindow* window = nullptr;
    std::unique_ptr<WebAutomation> automation;
    double last = 0;
    int awayCount = 0;
};
WebGame* g_game = nullptr;

std::string Setting(const char* a_name)
{
    return TakeJsString(skirmora_setting(a_name));
}

// The resource folder lists sprites by their files: empty stand-ins of the served PNGs do for it.
void MakeResourceFolder()
{
    std::istringstream files(TakeJsString(skirmora_sprite_files()));
    int count = 0;
    for (std::string rel; std::getline(files, rel);)
    {
        if (rel.empty() || rel.find("..") != std::string::npos) continue;
        const std::filesystem::path path = std::filesystem::path(c_assetRoot) / rel;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream(path).put('\n');
        ++count;
    }
    if (count == 0) Log::Warning("WebMain: the page lists no art; sprites draw as rectangles");
    ResourceFolder::SetRoot(c_assetRoot);
}

void Frame()
{
    WebGame& game = *g_game;
    const double now = emscripten_get_now();
    float dt = std::min(static_cast<float>((now - game.last) / 1000.0), c_maxFrame);
    game.last = now;
    // Back from the background: the time away was no game time (a hidden tab gets no frames, so
    // the gap shows up here), and the game goes on as if one frame had passed.
    const int awayCount = skirmora_away_count();
    if (awayCount != game.awayCount)
    {
        game.awayCount = awayCount;
        dt = Engine::c_headlessFrame;
    }
    if (!game.automation->Step()) game.engine->Frame(dt);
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
    auto store = std::make_shared<LocalStoragePrefStore>();
    // A browser may clear a site's storage under pressure: the first save asks it not to.
    store->AskToKeepOnWriteOf(LoadSaveGame::c_prefStr);
    Prefs::Use(store);
    const std::string seed = Setting("seed");
    Random::InitState(seed.empty()
                          ? static_cast<int>(emscripten_get_now() * 1000.0 + emscripten_random() * 1e6)
                          : std::atoi(seed.c_str()));
    const std::string server = Setting("server");
    if (!server.empty()) ServerConfig::SetBaseUrl(server);
    // A language from the page's address holds for this visit only: it is not stored.
    const std::string language = Setting("lang");
    if (!language.empty()) LNG::Init(language);
    MakeResourceFolder();

    Services services = Services::Headless();
    services.app = std::make_shared<WebApp>(SKIRMORA_VERSION);
    services.audio = std::make_shared<WebAudio>();
    services.http = std::make_shared<FetchHttpClient>();
    services.transfer = std::make_shared<WebTransfer>();
    WebRequest::SetClient(services.http.get());
    auto window = std::make_unique<WebWindow>(c_assetRoot, c_assetUrl);
    WebWindow* windowPtr = window.get();

    g_game = new WebGame;
    g_game->window = windowPtr;
    g_game->engine = std::make_unique<Engine>(std::move(window), std::move(services));
    GameScene::Build(g_game->engine->GetScene());
    // The first frame fills the screen before any command or tap can arrive.
    g_game->engine->Frame();
    g_game->automation = std::make_unique<WebAutomation>(*g_game->engine, *windowPtr);
    g_game->last = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
