/*
 * Drives a RunPlayer through a replay: PrepareServices and Attach restore the recorded start, the
 * caller then runs frames until IsFinished, and the outcome arrives through CampaignEnded or is
 * read from the running game. ResultLine and Disagreement both take their numbers from Current.
 * m_endFrame decides how the end is found and whether a reported result counts.
 */
#include "app/RunReplay.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "localisation/LNG.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Random.h"
#include "platform/Services.h"

std::optional<RunRecord> RunReplay::Check(const std::string& a_bytes, std::string& a_error)
{
    const char* refusal = nullptr;
    return RunVetting::Playable(a_bytes, a_error, refusal);
}

RunReplay::RunReplay(RunRecord a_record) : m_player(std::move(a_record))
{
    // Read from m_player, since a_record has been moved from.
    const RunRecord& r = m_player.GetRecord();
    m_campaignFrame = r.FindCampaign() ? r.FindCampaign()->frame : 0;
    m_endFrame = r.FindEnd() ? r.FindEnd()->frame : 0;
}

void RunReplay::PrepareServices(Services& a_services) const
{
    auto store = std::make_shared<MemoryPrefStore>();
    store->SetString(LNG::c_prefKey, m_player.GetRecord().header.language);
    a_services.prefs = store;
    // LNG is set straight from the record because a_services is not in use yet: GameStart::Settle
    // and RunCheck call Services::Use after this.
    LNG::Reset();
    LNG::Init(m_player.GetRecord().header.language);
}

void RunReplay::Attach(Engine& a_engine)
{
    const RunHeader& h = m_player.GetRecord().header;
    // Restored after the scene is built, the same point at which RunSetup::Record saved it;
    // numbers drawn in between would shift the sequence.
    Random::SetState(h.random);
    // The engine gets a pointer to a member, so this object has to outlive the engine's use of it.
    a_engine.SetReplay(&m_player, h.screenWidth, h.screenHeight);
}

bool RunReplay::IsFinished(const Engine& a_engine) const
{
    if (m_endFrame > 0) return a_engine.GetFrame() >= m_endFrame;
    // A record without an end whose last input is at frame 1000 finishes at frame 1060 at the
    // earliest.
    return m_player.IsDone() && a_engine.GetFrame() >= m_player.GetRecord().LastFrame() + c_tailFrames;
}

void RunReplay::CampaignEnded(const RunResult& a_result, bool)
{
    m_result = a_result;
}

RunResult RunReplay::Current(Engine& a_engine) const
{
    // The campaign that ended at or after the record's start is the record's; before it, another.
    if (m_result && m_endFrame > 0) return *m_result;
    // Also reached when the record has no end, even if m_result is set: the numbers are then the
    // game's as it stands.
    LoadSaveGame* save = a_engine.GetScene().FindComponent<LoadSaveGame>();
    return save ? save->GetRunResult() : RunResult{};
}

std::string RunReplay::ResultLine(Engine& a_engine) const
{
    const RunResult r = Current(a_engine);
    const nlohmann::ordered_json line = {{"days", r.days},
                                         {"kills", r.kills},
                                         {"deaths", r.deaths},
                                         {"won", r.won},
                                         {"frames", a_engine.GetFrame()},
                                         {"stateHash", r.stateHash}};
    return line.dump();
}

std::string RunReplay::Disagreement(Engine& a_engine) const
{
    const RunEvent* end = m_player.GetRecord().FindEnd();
    if (!end) return "";
    const RunResult r = Current(a_engine);
    // Must match the recorded text character for character: 12 days, 30 kills, 4 deaths and a win
    // give "12 30 4 1 " followed by the hash.
    const std::string replayed = std::to_string(r.days) + " " + std::to_string(r.kills) + " " +
                                 std::to_string(r.deaths) + " " + (r.won ? "1" : "0") + " " + r.stateHash;
    if (replayed == end->text) return "";
    return "the record ends with \"" + end->text + "\" but the replay gave \"" + replayed + "\"";
}
