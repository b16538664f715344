#include "platform/Engine.h"

#include "platform/RunPlayer.h"
#include "platform/RunRecorder.h"

Engine::Engine(std::unique_ptr<Window> a_window, Services a_services)
    : m_window(std::move(a_window)), m_scene(std::make_unique<Scene>(std::move(a_services))),
      m_input(m_window->GetWidth(), m_window->GetHeight())
{
    m_scene->Input().BeginFrame({}, m_input.GetWidth(), m_input.GetHeight());
}

void Engine::SetReplay(RunPlayer* a_player, int a_screenWidth, int a_screenHeight)
{
    m_player = a_player;
    m_input = RunInput(a_screenWidth, a_screenHeight);
    m_scene->Input().BeginFrame({}, a_screenWidth, a_screenHeight);
}

bool Engine::PumpEvents()
{
    if (m_running && !m_window->PumpEvents()) m_running = false;
    Services& s = m_scene->GetServices();
    if (m_window->IsAway() != m_away)
    {
        m_away = !m_away;
        s.audio->SetSuspended(m_away);
    }
    return m_running;
}

bool Engine::Step()
{
    if (!m_running) return false;
    // While the player is away the game's clock stands: no frame runs.
    if (m_away) return m_running;
    ++m_frame;
    Services& s = m_scene->GetServices();
    if (m_player)
        m_player->Feed(m_frame, m_input);
    else
    {
        std::vector<RunEvent> events =
            m_input.Track(m_frame, m_window->SamplePointer(), m_window->GetWidth(), m_window->GetHeight());
        std::vector<Key> keys = m_window->TakeKeys();
        keys.insert(keys.end(), m_pressedKeys.begin(), m_pressedKeys.end());
        m_pressedKeys.clear();
        for (Key k : keys)
        {
            // Fullscreen is the window's business on every screen.
            if (k == Key::eF11) m_window->ToggleFullscreen();
            events.push_back({m_frame, RunEvent::eKey, static_cast<int32_t>(k), 1, {}});
        }
        for (const RunEvent& e : events)
            m_input.Apply(e);
        if (m_recorder) m_recorder->BeginFrame(m_frame, events);
    }
    s.input->BeginFrame(m_input.GetSample(), m_input.GetWidth(), m_input.GetHeight());
    s.input->SetKeys(m_input.TakeKeys());
    s.http->Poll();
    m_scene->Tick(c_frameTime);
    if (m_recorder) m_recorder->EndFrame(m_frame);
    if (s.app->IsQuitRequested()) m_running = false;
    return m_running;
}

void Engine::Draw()
{
    if (!m_away && m_drawing) m_window->Render(*m_scene);
}

bool Engine::Frame()
{
    if (!PumpEvents()) return false;
    const bool running = Step();
    Draw();
    return running;
}
