// The program: data directory, log, preference store, generator, the scene, and the frame loop
// (driven by a script, a window, or both).
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "app/GameStart.h"
#include "app/Options.h"

class Engine;
class FrameLoop;
class RunRecorder;
class RunReplay;

class GameApp
{
public:
    explicit GameApp(Options a_options);
    ~GameApp();

    // Runs until the script or the player ends the game; the exit status.
    int Run(std::istream* a_stdin, std::ostream& a_out, std::ostream& a_err);

private:
    // The log file, the player's store (a replay's own instead) and the start-up settings.
    void SetUpServices(RunReplay* a_replay, Services& a_services);
    // The desktop's backends added to a_services, and the engine over a window (or an offscreen one).
    std::unique_ptr<Engine> MakeEngine(std::ostream& a_err, Services a_services, const RunReplay* a_replay);
    // Opens a replay of the best run kept in a_runs.
    void WatchBestRun(const std::string& a_runs) const;
    int Replay(Engine& a_engine, RunReplay& a_replay, std::ostream& a_out, std::ostream& a_err);
    // The window's frame loop on the real clock, until the player closes the window.
    static void RunWindow(Engine& a_engine, FrameLoop& a_loop, RunReplay* a_replay);

    Options m_options;
    StartSettings m_start;
    // Art, sounds and the icon, found beside the program at start.
    std::string m_assetDir;
};
