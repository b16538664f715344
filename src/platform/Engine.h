// The frame loop's engine: samples input, runs one game frame of 1/60 s, hands finished HTTP
// answers over, draws. The game always advances in these fixed frames (window, browser and headless
// alike); FrameLoop decides how many of them a real clock's display frame runs.
#pragma once

#include <memory>
#include <vector>

#include "platform/RunInput.h"
#include "platform/Scene.h"
#include "platform/Window.h"

class RunPlayer;
class RunRecorder;

class Engine
{
public:
    static constexpr float c_frameTime = 1.0f / 60.0f; // game seconds per frame, on every build
    static constexpr float c_headlessFrame = c_frameTime;

    Engine(std::unique_ptr<Window> a_window, Services a_services);

    Scene& GetScene() { return *m_scene; }
    Window& GetWindow() { return *m_window; }

    // Window events (closing, pointer, keys) up to now; false once the player closed the window.
    bool PumpEvents();
    // One game frame: this frame's input (the window's, or the replay's), then the scene's frame.
    // False once the game should end.
    bool Step();
    void Draw();
    // All three: one frame as scripts and tests run it.
    bool Frame();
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

    // Frames run so far; the frame Step runs next is GetFrame() + 1.
    int64_t GetFrame() const { return m_frame; }
    // The recorder that hears every frame's input; the replay that supplies it instead of the window.
    void SetRecorder(RunRecorder* a_recorder) { m_recorder = a_recorder; }
    void SetReplay(RunPlayer* a_player, int a_screenWidth, int a_screenHeight);

private:
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Scene> m_scene;
    bool m_running = true;
    int64_t m_frame = 0;
    RunInput m_input;
    RunRecorder* m_recorder = nullptr;
    RunPlayer* m_player = nullptr;
    std::vector<Key> m_pressedKeys;
    bool m_away = false;
    bool m_drawing = true;
};
