// The program: data directory, log, preference store, generator, the scene, and the frame loop
// (driven by a script, a window, or both).
#pragma once

#include <iosfwd>
#include <memory>

#include "app/Options.h"

class Engine;

class GameApp
{
public:
    explicit GameApp(Options a_options);
    ~GameApp();

    // Runs until the script or the player ends the game; the exit status.
    int Run(std::istream* a_stdin, std::ostream& a_out, std::ostream& a_err);

private:
    void SetUpServices();
    std::unique_ptr<Engine> MakeEngine(std::ostream& a_err);

    Options m_options;
};
