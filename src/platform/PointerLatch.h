// The pointer's buttons between game frames, for every window backend: a display frame may run no
// game frame, so a press stays latched until a game frame has sampled it, and a tap that went down
// and up in between still shows as pressed for that frame.
#pragma once

#include <array>

#include "platform/InputState.h"

class PointerLatch
{
public:
    // What a pump of the window's events saw: the buttons held now (primary, secondary), and
    // whether each went down since the last pump.
    void Note(bool a_primaryHeld, bool a_secondaryHeld, bool a_primaryPressed, bool a_secondaryPressed)
    {
        m_held = {a_primaryHeld, a_secondaryHeld};
        m_pressed[0] = m_pressed[0] || a_primaryPressed;
        m_pressed[1] = m_pressed[1] || a_secondaryPressed;
    }
    // The sample a game frame sees at a_position; the latched presses are spent.
    PointerSample Take(const Vec2& a_position)
    {
        PointerSample s;
        s.position = a_position;
        s.primary = m_held[0] || m_pressed[0];
        s.secondary = m_held[1] || m_pressed[1];
        m_pressed = {false, false};
        return s;
    }

private:
    std::array<bool, 2> m_held{false, false}, m_pressed{false, false};
};
