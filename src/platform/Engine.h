// The frame loop: samples input, runs one scene frame, hands finished HTTP answers over, draws.
#pragma once

#include <memory>
#include <vector>

#include "platform/Scene.h"
#include "platform/Window.h"

class Engine
{
public:
    static constexpr float c_headlessFrame = 1.0f / 60.0f; // simulated seconds per headless frame

    Engine(std::unique_ptr<Window> a_window, Services a_services);

    Scene& GetScene() { return *m_scene; }
    Window& GetWindow() { return *m_window; }

    // One frame of a_deltaTime seconds (headless: c_headlessFrame). False once the game should end.
    bool Frame(float a_deltaTime);
    bool Frame() { return Frame(c_headlessFrame); }
    bool IsRunning() const { return m_running; }
    // A key as if pressed on the keyboard; it arrives with the next frame (the automation's way in).
    void PressKey(Key a_key) { m_pressedKeys.push_back(a_key); }
    // While the window is away Frame runs no game frame: the game's clock stands and its sound is
    // suspended, and both go on where they were on return.
    bool IsAway() const { return m_away; }
    // Whether a frame ends by drawing the scene (on by default). Off, frames only advance the
    // game: for a fight run to its end unseen. Headless windows draw nothing either way.
    void SetDrawing(bool a_drawing) { m_drawing = a_drawing; }
    bool IsDrawing() const { return m_drawing; }

private:
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Scene> m_scene;
    bool m_running = true;
    std::vector<Key> m_pressedKeys;
    bool m_away = false;
    bool m_drawing = true;
};
