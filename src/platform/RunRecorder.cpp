/*
 * Keeps all input since the start in m_events and, while a campaign is being recorded, sends the
 * part not yet written to the store. BeginFrame sets the frame number that campaign marks are
 * given, so it must come before the game's calls of that frame. Flush merges input and marks into
 * one block.
 */
#include "platform/RunRecorder.h"

#include <algorithm>

RunRecorder::RunRecorder(RunHeader a_header, std::shared_ptr<RunStore> a_store)
    : m_header(std::move(a_header)), m_store(std::move(a_store))
{
    m_hasBest = m_store && m_store->ReadBest().has_value();
}

RunRecorder::~RunRecorder()
{
    if (m_writing) Flush();
}

void RunRecorder::BeginFrame(int64_t a_frame, const std::vector<RunEvent>& a_events)
{
    m_frame = a_frame;
    m_events.insert(m_events.end(), a_events.begin(), a_events.end());
}

void RunRecorder::EndFrame(int64_t a_frame)
{
    if (m_writing && a_frame - m_lastFlush >= c_flushFrames) Flush();
}

void RunRecorder::Flush()
{
    m_lastFlush = m_frame;
    // Input of a frame comes before the marks the game made during it.
    std::vector<RunEvent> block(m_events.begin() + static_cast<std::ptrdiff_t>(m_written), m_events.end());
    block.insert(block.end(), m_marks.begin(), m_marks.end());
    std::stable_sort(block.begin(), block.end(),
                     [](const RunEvent& a_l, const RunEvent& a_r) { return a_l.frame < a_r.frame; });
    m_written = m_events.size();
    m_marks.clear();
    const std::string bytes = RunRecord::EncodeEvents(block, m_coding);
    // A failed append ends this record only; input still gathers in m_events for the next
    // campaign.
    if (!bytes.empty() && !m_store->Append(bytes)) m_writing = false;
}

void RunRecorder::CampaignStarted(const std::string& a_prefKey, const std::string& a_prefValue)
{
    // Added before any flush, so this record and later ones contain the value.
    if (!a_prefKey.empty())
        m_events.push_back({m_frame, RunEvent::ePref, 0, 0, a_prefKey + '\0' + a_prefValue});
    if (m_writing)
    {
        Flush();
        m_store->Finish(false);
    }
    m_finished = false;
    m_writing = m_store && m_store->Begin();
    if (!m_writing) return;
    // A new record replays from the first frame, so coding and m_written start over and the Flush
    // below writes all input so far.
    m_coding = {};
    m_written = 0;
    m_marks = {{m_frame, RunEvent::eCampaign, a_prefKey.empty() ? 0 : 1, 0, {}}};
    if (!m_store->Append(RunRecord::EncodeStart(m_header))) m_writing = false;
    if (m_writing) Flush();
}

void RunRecorder::CampaignEnded(const RunResult& a_result, bool a_best)
{
    if (!m_writing) return;
    // 12 days, 30 kills, 2 deaths and a win give "12 30 2 1 " and then the hash.
    m_marks.push_back({m_frame, RunEvent::eEnd, 0, 0,
                       std::to_string(a_result.days) + " " + std::to_string(a_result.kills) + " " +
                           std::to_string(a_result.deaths) + " " + (a_result.won ? "1" : "0") + " " +
                           a_result.stateHash});
    Flush();
    m_store->Finish(a_best);
    m_writing = false;
    m_finished = true;
    m_hasBest = m_hasBest || a_best;
}

RunRecord RunRecorder::GetRecord() const
{
    RunRecord r;
    r.header = m_header;
    r.events = m_events;
    return r;
}
