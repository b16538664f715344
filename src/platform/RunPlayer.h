// Plays a run record's input into the engine in place of the window's pointer: each frame the
// events recorded for it, and the stored values the campaign read, put back before their frame.
#pragma once

#include "platform/RunInput.h"
#include "platform/RunRecord.h"

class RunPlayer
{
public:
    explicit RunPlayer(RunRecord a_record) : m_record(std::move(a_record)) {}

    // Takes in the events of frame a_frame (frames come one by one, from 1).
    void Feed(int64_t a_frame, RunInput& a_input);
    // Every event has been played.
    bool IsDone() const { return m_next >= m_record.events.size(); }
    const RunRecord& GetRecord() const { return m_record; }

private:
    RunRecord m_record;
    size_t m_next = 0;
};
