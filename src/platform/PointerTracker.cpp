#include "platform/PointerTracker.h"

void PointerTracker::LostRelease()
{
    // Only a hold some frame has seen needs its release shown; an unseen one is simply replaced.
    if (!m_primarySampled || m_releaseFirst) return;
    m_releaseFirst = true;
    m_releasedAt = m_position;
}

void PointerTracker::MouseButton(int a_button, bool a_down, const Vec2& a_position)
{
    if (a_button == 0 && a_down && (m_mouseHeld[0] || m_finger >= 0)) LostRelease();
    if (a_button == 0 && a_down) m_finger = -1; // the mouse takes over from a finger gone quiet
    if (m_finger < 0) m_position = a_position;
    if (a_button < 0 || a_button > 1) return;
    m_mouseHeld[static_cast<size_t>(a_button)] = a_down;
    if (!a_down) return;
    m_pressed[static_cast<size_t>(a_button)] = true;
    if (a_button == 0) m_fingerPressed = false;
}

void PointerTracker::MouseMove(const Vec2& a_position)
{
    // A finger on the screen owns the pointer.
    if (m_finger < 0) m_position = a_position;
}

void PointerTracker::MouseButtons(int a_held, const Vec2& a_position)
{
    MouseMove(a_position);
    for (int button = 0; button < 2; ++button)
    {
        const bool down = (a_held & (1 << button)) != 0;
        if (down != m_mouseHeld[static_cast<size_t>(button)]) MouseButton(button, down, a_position);
    }
}

void PointerTracker::TouchDown(long long a_finger, const Vec2& a_position, bool a_alone)
{
    if (m_finger >= 0 || m_mouseHeld[0])
    {
        // A second finger does nothing, unless the one followed has gone without a word.
        if (m_finger >= 0 && m_finger != a_finger && !a_alone) return;
        LostRelease();
        m_mouseHeld[0] = false;
    }
    m_finger = a_finger;
    m_position = a_position;
    m_pressed[0] = true;
    m_fingerPressed = true;
}

void PointerTracker::TouchMove(long long a_finger, const Vec2& a_position)
{
    if (a_finger == m_finger) m_position = a_position;
}

void PointerTracker::TouchUp(long long a_finger, const Vec2& a_position)
{
    if (a_finger != m_finger) return;
    m_position = a_position;
    m_finger = -1;
}

void PointerTracker::TouchCancel(long long a_finger)
{
    if (a_finger != m_finger) return;
    m_finger = -1;
    if (m_fingerPressed) m_pressed[0] = false;
    m_fingerPressed = false;
}

void PointerTracker::ReleaseAll()
{
    m_finger = -1;
    m_mouseHeld = {false, false};
}

PointerSample PointerTracker::Take()
{
    PointerSample s;
    if (m_releaseFirst)
    {
        // The press that came after stays latched for the next sample.
        m_releaseFirst = false;
        m_primarySampled = false;
        s.position = m_releasedAt;
        s.secondary = m_mouseHeld[1] || m_pressed[1];
        m_pressed[1] = false;
        return s;
    }
    s.position = m_position;
    s.primary = m_mouseHeld[0] || m_finger >= 0 || m_pressed[0];
    s.secondary = m_mouseHeld[1] || m_pressed[1];
    m_pressed = {false, false};
    m_fingerPressed = false;
    m_primarySampled = s.primary;
    return s;
}
