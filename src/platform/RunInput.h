// The input the game sees, as run-record events. Live play turns each frame's pointer sample into
// events (positions rounded to design units); a replay reads the same events from its record. Both
// then feed the game only what the events say, so a replay sees exactly what the player's game saw.
#pragma once

#include <utility>
#include <vector>

#include "platform/InputState.h"
#include "platform/RunRecord.h"

class RunInput
{
public:
    RunInput(int a_screenWidth, int a_screenHeight) : m_width(a_screenWidth), m_height(a_screenHeight) {}

    // The events that bring the game's input to a_raw on a screen of a_width x a_height pixels.
    // The position is only followed while a button is down: nothing reads it otherwise.
    std::vector<RunEvent> Track(int64_t a_frame, const PointerSample& a_raw, int a_width, int a_height) const;
    // Takes one event in (pointer and screen kinds; the others change nothing here).
    void Apply(const RunEvent& a_event);

    // The keys of this frame's events, once: a frame sees each key press once.
    std::vector<Key> TakeKeys() { return std::exchange(m_keys, {}); }
    // The game's pointer in screen pixels, origin at the bottom left.
    PointerSample GetSample() const;
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    int m_width, m_height;
    int32_t m_x = 0, m_y = 0; // design units
    bool m_primary = false, m_secondary = false;
    std::vector<Key> m_keys;
};
