#include "platform/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

bool FrameLoop::Tick(double a_now)
{
    m_lastSteps = 0;
    if (!m_engine.PumpEvents()) return false;
    const double elapsed = m_last < 0 ? Engine::c_frameTime : a_now - m_last;
    m_last = a_now;
    m_owed = m_paused ? 0 : m_owed + (elapsed > 0 ? elapsed : 0);
    // A 60 Hz display's frames arrive a hair early or late: a small tolerance keeps one per frame.
    int due = static_cast<int>(std::floor(m_owed / Engine::c_frameTime + 0.02));
    if (due > c_maxCatchUp)
    {
        due = c_maxCatchUp;
        m_owed = 0;
    }
    else
        m_owed = std::max(0.0, m_owed - due * static_cast<double>(Engine::c_frameTime));

    const FramePace& pace = *m_engine.GetScene().GetServices().pace;
    for (int i = 0; i < due * m_speed; ++i)
    {
        // The battle speed runs that many game frames for each frame of the clock.
        const int perFrame = pace.framesPerDraw > 0 ? pace.framesPerDraw : 1;
        for (int k = 0; k < perFrame; ++k)
        {
            if (!m_engine.Step()) return false;
            ++m_lastSteps;
        }
    }
    // A skip runs the game without drawing until the game lets go of it.
    for (int i = 0; pace.skipping && !m_paused && i < c_maxSkipFrames; ++i)
    {
        if (!m_engine.Step()) return false;
        ++m_lastSteps;
    }
    m_engine.Draw();
    return m_engine.IsRunning();
}
