#include "platform/Engine.h"

Engine::Engine(std::unique_ptr<Window> a_window, Services a_services)
    : m_window(std::move(a_window)), m_scene(std::make_unique<Scene>(std::move(a_services)))
{
    m_scene->Input().BeginFrame({}, m_window->GetWidth(), m_window->GetHeight());
}

bool Engine::Frame(float a_deltaTime)
{
    if (!m_running) return false;
    if (!m_window->PumpEvents()) m_running = false;
    Services& s = m_scene->GetServices();
    s.input->BeginFrame(m_window->SamplePointer(), m_window->GetWidth(), m_window->GetHeight());
    s.http->Poll();
    m_scene->Tick(a_deltaTime);
    if (m_drawing) m_window->Render(*m_scene);
    if (s.app->IsQuitRequested()) m_running = false;
    return m_running;
}
