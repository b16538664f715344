#include "app/RunVetting.h"

#include <sstream>

#include "campaign/RulesVersion.h"

std::optional<RunRecord> RunVetting::Playable(const std::string& a_bytes, std::string& a_error,
                                              const char*& a_refusal)
{
    a_refusal = c_damaged;
    std::optional<RunRecord> record = RunRecord::Parse(a_bytes, a_error);
    if (!record) return std::nullopt;
    if (record->header.rulesVersion != RulesVersion::c_name)
    {
        a_error = "the record was made under the rules \"" + record->header.rulesVersion +
                  "\"; this build plays \"" + RulesVersion::c_name + "\"";
        a_refusal = c_otherRules;
        return std::nullopt;
    }
    if (record->LastFrame() > c_maxFrames)
    {
        a_error = "the record is longer than a day of play";
        a_refusal = c_overFrames;
        return std::nullopt;
    }
    if (!record->FindCampaign())
    {
        a_error = "the record holds no campaign";
        return std::nullopt;
    }
    a_refusal = nullptr;
    return record;
}

const char* RunVetting::Unverifiable(const RunRecord& a_record, int64_t a_maxFrames)
{
    // A torn last block is how a killed game leaves its record; a posted one is whole.
    if (a_record.truncated) return c_damaged;
    // A campaign from a saved slot starts from the stored values the record carries, which anyone
    // can write: only what was played from a new game counts.
    const RunEvent* campaign = a_record.FindCampaign();
    if (!campaign) return c_damaged;
    if (campaign->a != 0) return c_notNewGame;
    for (const RunEvent& e : a_record.events)
        if (e.kind == RunEvent::ePref) return c_notNewGame;
    // The end's claim: "days kills deaths won stateHash".
    const RunEvent* end = a_record.FindEnd();
    if (!end) return c_notWon;
    std::istringstream in(end->text);
    long long days = 0, kills = 0, deaths = 0;
    std::string won;
    if (!(in >> days >> kills >> deaths >> won) || won != "1") return c_notWon;
    if (end->frame > a_maxFrames) return c_overFrames;
    return nullptr;
}
