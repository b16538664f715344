/*
 * Runs the game one frame at a time on a window and scene it owns, feeding in pointer, keys and
 * HTTP answers before the scene ticks, so the tick works with this frame's input.
 */
#include "platform/Engine.h"

Engine::Engine(std::unique_ptr<Window> a_window, Services a_services)
    : m_window(std::move(a_window)), m_scene(std::make_unique<Scene>(std::move(a_services)))
{
    m_scene->Input().BeginFrame({}, m_window->GetWidth(), m_window->GetHeight());
}

bool Engine::Frame(float a_deltaTime)
{
    if (!m_running) return false;
    // A close request still lets this frame finish; the next call returns at once.
    if (!m_window->PumpEvents()) m_running = false;
    Services& s = m_scene->GetServices();
    if (m_window->IsAway() != m_away)
    {
        m_away = !m_away;
        s.audio->SetSuspended(m_away);
    }
    // Keys from PressKey stay queued while the window is away and arrive with the first frame
    // after its return.
    if (m_away) return m_running;
    s.input->BeginFrame(m_window->SamplePointer(), m_window->GetWidth(), m_window->GetHeight());
    std::vector<Key> keys = m_window->TakeKeys();
    keys.insert(keys.end(), m_pressedKeys.begin(), m_pressedKeys.end());
    m_pressedKeys.clear();
    // Fullscreen is the window's business on every screen; the game never sees the key.
    for (Key k : keys)
        if (k == Key::eF11) m_window->ToggleFullscreen();
    s.input->SetKeys(std::move(keys));
    s.http->Poll();
    m_scene->Tick(a_deltaTime);
    if (m_drawing) m_window->Render(*m_scene);
    if (s.app->IsQuitRequested()) m_running = false;
    return m_running;
}
