/*
 * Brings a game up in steps: Settle chooses the preference store and puts the services in static
 * use, ConnectHttp adds the network backend, MakeEngine hands the finished services to an engine,
 * and Begin fills its scene and connects a recorder or a replay. Settle, ConnectHttp and Begin
 * each branch on a_replay, so a main has to pass the same replay, or null, throughout.
 */
#include "app/GameStart.h"

#include "app/RunReplay.h"
#include "app/RunSetup.h"
#include "localisation/LNG.h"
#include "online/ServerConfig.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/RunRecorder.h"
#include "platform/headless/NullHttpClient.h"
#include "scene/GameScene.h"

void GameStart::Settle(const StartSettings& a_settings, RunReplay* a_replay,
                       std::shared_ptr<PrefStore> a_store, Services& a_services)
{
    if (!a_settings.server.empty()) ServerConfig::SetBaseUrl(a_settings.server);
    // A replay keeps its own store: watching a run never touches the player's saves or statistics.
    if (a_replay)
        a_replay->PrepareServices(a_services);
    else
        a_services.prefs = std::move(a_store);
    Services::Use(a_services);
    if (a_replay) return; // the record says the generator's state and the language
    // The optional decides, not the value: a given seed of 0 is used, and clockSeed steps in only
    // when no seed was set.
    Random::InitState(a_settings.seed.value_or(a_settings.clockSeed));
    if (!a_settings.language.empty()) LNG::Init(a_settings.language);
}

void GameStart::ConnectHttp(Services& a_services, const RunReplay* a_replay,
                            const std::function<std::shared_ptr<HttpClient>()>& a_makeHttp)
{
    a_services.http = a_replay ? std::make_shared<NullHttpClient>() : a_makeHttp();
}

std::unique_ptr<Engine> GameStart::MakeEngine(std::unique_ptr<Window> a_window, Services a_services)
{
    // Put in use again because a_services may have gained backends since Settle, and before the
    // next line, which may move them away.
    Services::Use(a_services);
    return std::make_unique<Engine>(std::move(a_window), std::move(a_services));
}

std::shared_ptr<RunRecorder> GameStart::Begin(Engine& a_engine, const StartSettings& a_settings,
                                              std::shared_ptr<RunReplay> a_replay,
                                              std::shared_ptr<RunStore> a_runs,
                                              std::function<void()> a_onBest)
{
    GameScene::Build(a_engine.GetScene(), GameSceneOptions{a_settings.debug});
    if (a_replay)
    {
        // The replay takes the journal's place that RunSetup::Record gives a recorder; a_runs and
        // a_onBest stay unused on this path.
        a_engine.GetScene().GetServices().runs = a_replay;
        a_replay->Attach(a_engine);
        return nullptr;
    }
    std::shared_ptr<RunRecorder> recorder = RunSetup::Record(a_engine, std::move(a_runs));
    recorder->SetWatcher(std::move(a_onBest));
    return recorder;
}
