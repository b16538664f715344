/*
 * Hands each recorded event over once, in order, keeping its place in m_next between frames.
 */
#include "platform/RunPlayer.h"

#include "platform/Prefs.h"

void RunPlayer::Feed(int64_t a_frame, RunInput& a_input)
{
    const std::vector<RunEvent>& events = m_record.events;
    for (; m_next < events.size() && events[m_next].frame <= a_frame; ++m_next)
    {
        const RunEvent& e = events[m_next];
        if (e.kind == RunEvent::ePref)
        {
            // The first NUL ends the key, so the value may hold NULs itself.
            const size_t split = e.text.find('\0');
            if (split != std::string::npos)
                Prefs::SetString(e.text.substr(0, split), e.text.substr(split + 1));
        }
        else
            a_input.Apply(e);
    }
}
