// The one pointer the game sees, from a mouse and fingers, for every window backend: the backend
// feeds it its raw events (positions already in drawable pixels, origin at the bottom left) and a
// game frame takes a sample.
//
// One finger at a time acts as the primary button; others touching meanwhile do nothing and never
// move the pointer. A display frame may run no game frame, so a press stays latched until a game
// frame has sampled it, and a tap that went down and up in between still shows as pressed for that
// frame. A release can go missing (focus lost mid-touch, a browser that drops an event): a new touch
// then takes over instead of being ignored for good, and the game first sees the old one let go.
#pragma once

#include <array>

#include "platform/InputState.h"

class PointerTracker
{
public:
    // a_button: 0 primary (left), 1 secondary (right); others are ignored.
    void MouseButton(int a_button, bool a_down, const Vec2& a_position);
    void MouseMove(const Vec2& a_position);
    // The buttons held now as a mask (1 left, 2 right), where a device reports state rather than
    // changes (a second button pressed during a hold arrives as a move): the pointer moves there and
    // each button that changed goes down or up.
    void MouseButtons(int a_held, const Vec2& a_position);
    // a_alone: the device says no other finger touches now (false when it cannot tell).
    void TouchDown(long long a_finger, const Vec2& a_position, bool a_alone);
    void TouchMove(long long a_finger, const Vec2& a_position);
    void TouchUp(long long a_finger, const Vec2& a_position);
    // The system took the touch over (a gesture, a call): let go where it last was. A press no game
    // frame has seen yet is dropped, so a cancelled touch is never a tap.
    void TouchCancel(long long a_finger);
    // Every button and finger let go where the pointer is: the window or page lost the player, and
    // releases may never come.
    void ReleaseAll();

    // The sample a game frame sees; the latched presses are spent.
    PointerSample Take();

private:
    // A new press while the primary is still held: its release went missing.
    void LostRelease();

    Vec2 m_position;
    std::array<bool, 2> m_mouseHeld{false, false};
    std::array<bool, 2> m_pressed{false, false}; // went down since the last sample
    bool m_fingerPressed = false;                // m_pressed[0] came from the finger
    long long m_finger = -1;                     // the touch that acts as the primary button; -1: none
    bool m_primarySampled = false;               // the last sample had the primary down
    // The next sample shows the primary let go here, before the press that replaced it.
    bool m_releaseFirst = false;
    Vec2 m_releasedAt;
};
