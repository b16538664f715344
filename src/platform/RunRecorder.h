// Writes the run record of every campaign. It keeps every input since the game started (a campaign
// is replayed from the game's start, so nothing before it can differ), and from the frame a campaign
// starts it also writes them to a new record in the store, one block about every second.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/RunJournal.h"
#include "platform/RunRecord.h"
#include "platform/RunStore.h"

class RunRecorder : public RunJournal
{
public:
    static constexpr int64_t c_flushFrames = 60; // a kill loses at most this much input

    RunRecorder(RunHeader a_header, std::shared_ptr<RunStore> a_store);
    ~RunRecorder() override;

    // The engine, before frame a_frame runs: its input events.
    void BeginFrame(int64_t a_frame, const std::vector<RunEvent>& a_events);
    // The engine, after the frame: writes what is due.
    void EndFrame(int64_t a_frame);

    void CampaignStarted(const std::string& a_prefKey, const std::string& a_prefValue) override;
    void CampaignEnded(const RunResult& a_result, bool a_best) override;

    bool HasBestRun() const override { return m_hasBest; }
    std::optional<std::string> FinishedRecord() const override
    {
        return m_finished && m_store ? m_store->ReadLatest() : std::nullopt;
    }
    void WatchBestRun() override
    {
        if (m_hasBest && m_watch) m_watch();
    }
    // How this program shows the best run (a window of its own, a page of its own).
    void SetWatcher(std::function<void()> a_watch) { m_watch = std::move(a_watch); }

    bool IsWriting() const { return m_writing; }
    // Everything since the game started, as a record (the tests read it).
    RunRecord GetRecord() const;

private:
    void Flush();

    RunHeader m_header;
    std::shared_ptr<RunStore> m_store;
    std::vector<RunEvent> m_events; // input and stored values since the start, no campaign marks
    int64_t m_frame = 0;

    bool m_writing = false;
    size_t m_written = 0;          // events of m_events already in the record
    std::vector<RunEvent> m_marks; // the open record's campaign and end events, not yet written
    int64_t m_lastFlush = 0;
    RunCoding m_coding; // the delta coding's state in the open record
    bool m_hasBest = false;
    bool m_finished = false; // the latest record is a campaign that ended
    std::function<void()> m_watch;
};
