// The automation from the page: window.skirmora.run("tap BtnNewGame") queues a command, and this
// carries it out with the script runner, one command at a time, answering with the JSON line the
// headless script would print. Waiting commands ("wait 3", "frames 600") advance the game over
// several browser frames instead of blocking the page. One command is the page's own:
// "where NAME" answers {"where": {"x", "y", "width", "height"}}, the canvas pixel (origin at the
// bottom left) a tap on NAME would press, so that tests can press there with a real mouse or finger.
#pragma once

#include <sstream>
#include <string>

#include "app/ScriptRunner.h"

class Engine;
class WebWindow;

class WebAutomation
{
public:
    WebAutomation(Engine& a_engine, WebWindow& a_window);

    // This browser frame's share of the automation; true when it advanced the game itself, so
    // the frame loop does not run a frame of its own.
    bool Step();
    bool IsQuitRequested() const { return m_runner.IsQuitRequested(); }

private:
    void Where(const std::string& a_name);
    // Runs the waiting command's frames for about one browser frame, drawing only the last.
    void Advance();
    // Hands the command's answer (or null) to the page.
    void Finish();

    Engine& m_engine;
    WebWindow& m_window;
    std::ostringstream m_out;
    ScriptRunner m_runner;
    int m_framesLeft = 0;
    bool m_waiting = false;
};
