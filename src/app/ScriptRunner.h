// The automation interface: one command per line, each reporting command prints one JSON object on
// one line. Commands drive the game through the same pointer path a player uses.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Math.h"

class Engine;

class ScriptRunner
{
public:
    // The longest a `wait` or a `frames` command may run: an hour of game time.
    static constexpr double c_maxWaitSeconds = 3600;
    static constexpr long long c_maxFrames = 216000;

    ScriptRunner(Engine& a_engine, std::ostream& a_out);

    // Frames a valid `wait SECONDS` or `frames N` line runs; -1 for any other line and for one
    // outside the limits (Execute then reports what is wrong with it).
    static int WaitFrames(const std::string& a_line);

    // Carries out one line; blank lines and lines starting with '#' do nothing.
    void Execute(const std::string& a_line);
    bool IsQuitRequested() const { return m_quit; }

    // Sounds played so far and not yet reported (the engine drains the device every frame).
    void CollectSounds();
    // What the `state` command reports, as an object; the sounds count as reported.
    nlohmann::json TakeState();

    // Presses a paged list's page buttons until the object of the name is on the page shown.
    void BringIntoView(const std::string& a_name);

private:
    void Report(const nlohmann::json& a_object);
    void Error(const std::string& a_message);
    void RunFrames(int a_frames);
    // Press at a screen point, hold for a frame, then release.
    void TapAt(const Vec2& a_screen);
    bool PressWorld(const Vec3& a_world, std::string& a_error);
    // Runs frames while the screen in view does not take taps yet.
    void WaitForSettledView();

    void CmdTap(const std::string& a_name);
    void CmdTapXY(const std::string& a_args);
    void CmdTapSector(const std::string& a_args);
    void CmdDrag(const std::string& a_args);
    void CmdWait(const std::string& a_args);
    void CmdFrames(const std::string& a_args);
    void CmdScreenshot(const std::string& a_args);
    void CmdKey(const std::string& a_name);

    Engine& m_engine;
    std::ostream& m_out;
    std::vector<std::string> m_sounds;
    bool m_quit = false;
};
