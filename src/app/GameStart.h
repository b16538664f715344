// The start-up the desktop program and the browser page share: the settings a run starts with, the
// one Services value the game is handed (and that the statics see), the scene, and the run's
// recorder or replay. The mains only choose the backends and drive the frames.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Services.h"

class Engine;
class RunRecorder;
class RunReplay;
class RunStore;
class Window;

struct StartSettings
{
    std::string language; // for this run only: it is not stored
    std::string server;   // the highscore service's address; the built-in one when empty
    std::optional<int> seed;
    int clockSeed = 0; // the generator's seed when none is given
    bool debug = false;
};

class GameStart
{
public:
    // Before the window: a_services (the main's backends so far) get a_store, or a replay's own
    // store, and are put in use with the server, the generator and the language set. The window's
    // placement may be read from the store from here on.
    static void Settle(const StartSettings& a_settings, RunReplay* a_replay,
                       std::shared_ptr<PrefStore> a_store, Services& a_services);
    // The HTTP client a_makeHttp makes, unless this is a replay: it posts nothing, as its result
    // was the player's and was posted when it was played.
    static void ConnectHttp(Services& a_services, const RunReplay* a_replay,
                            const std::function<std::shared_ptr<HttpClient>()>& a_makeHttp);
    // The engine over a_window with a_services, which are put in use with it.
    static std::unique_ptr<Engine> MakeEngine(std::unique_ptr<Window> a_window, Services a_services);
    // The scene built; then the replay attached, or the run recorded into a_runs (a_onBest is
    // called when a run becomes the best). The recorder when one records.
    static std::shared_ptr<RunRecorder> Begin(Engine& a_engine, const StartSettings& a_settings,
                                              std::shared_ptr<RunReplay> a_replay,
                                              std::shared_ptr<RunStore> a_runs,
                                              std::function<void()> a_onBest);
};
