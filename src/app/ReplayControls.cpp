/*
 * Turns typed keys into pause and speed changes on the frame loop and mirrors the outcome in the
 * window's title.
 */
#include "app/ReplayControls.h"

#include <string>

#include "app/RunReplay.h"
#include "platform/Engine.h"
#include "platform/FrameLoop.h"

void ReplayControls::Apply(Engine& a_engine, FrameLoop& a_loop, const RunReplay& a_replay)
{
    Window& window = a_engine.GetWindow();
    for (char key : window.TakeTypedKeys())
    {
        if (key == ' ') a_loop.SetPaused(!a_loop.IsPaused());
        // The key '3' gives 1 << 2, a speed of 4.
        if (key >= '1' && key <= '4') a_loop.SetSpeed(1 << (key - '1'));
    }
    if (!m_ended && a_replay.IsFinished(a_engine)) m_ended = true;
    // Repeated in each call after the keys are handled, so a space typed after the end can't
    // resume the run.
    if (m_ended) a_loop.SetPaused(true);
    const int state = m_ended ? 2 : a_loop.IsPaused() ? 1 : 0;
    // The title is set only on a change; m_shownState starts at -1, which no state equals, so the
    // first call sets it.
    if (state == m_shownState && a_loop.GetSpeed() == m_shownSpeed) return;
    m_shownState = state;
    m_shownSpeed = a_loop.GetSpeed();
    window.SetTitle("Skirmora - replay " + std::to_string(m_shownSpeed) + "x" +
                    (state == 2   ? " - the end"
                     : state == 1 ? " - paused"
                                  : "") +
                    "   (space: pause, 1-4: 1x 2x 4x 8x)");
}
