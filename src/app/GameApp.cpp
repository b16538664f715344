#include "app/GameApp.h"

#include <chrono>
#include <fstream>
#include <iostream>

#include "app/ScriptRunner.h"
#include "localisation/LNG.h"
#include "online/ServerConfig.h"
#include "platform/Engine.h"
#include "platform/FilePrefStore.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/headless/HeadlessWindow.h"
#include "scene/GameScene.h"

GameApp::GameApp(Options a_options) : m_options(std::move(a_options)) {}

GameApp::~GameApp() { Log::CloseFile(); }

void GameApp::SetUpServices()
{
    const std::string dir = m_options.dataDir;
    if (!Log::OpenFile(dir + "/skirmora.log")) Log::Warning("Log: cannot write " + dir + "/skirmora.log");

    auto store = std::make_shared<FilePrefStore>(dir + "/prefs.json");
    store->Load();
    Prefs::Use(store);

    const int seed = m_options.seed ? *m_options.seed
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
    if (m_options.headless)
    {
        const int w = m_options.windowSizeGiven ? m_options.windowWidth : 1080;
        const int h = m_options.windowSizeGiven ? m_options.windowHeight : 1920;
        return std::make_unique<Engine>(std::make_unique<HeadlessWindow>(w, h), std::move(services));
    }
    a_err << "skirmora: this build has no window yet; run it with --headless --script FILE\n";
    return nullptr;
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
    std::unique_ptr<Engine> engine = MakeEngine(a_err);
    if (!engine) return 1;
    GameScene::Build(engine->GetScene());
    // The first frame fills the screen before any command or tap can arrive.
    engine->Frame();

    if (script)
    {
        ScriptRunner runner(*engine, a_out);
        for (std::string line; engine->IsRunning() && !runner.IsQuitRequested() && std::getline(*script, line);)
            runner.Execute(line);
        if (runner.IsQuitRequested() || engine->GetWindow().IsHeadless()) return 0;
    }
    while (engine->Frame())
    {
    }
    return 0;
}
