// Plays a run record back: checks it, sets the game up as the record's start state says (language,
// generator, screen, a store of its own so the player's saves stay untouched), feeds its input and
// learns the replayed campaign's result. Used by the desktop and the browser alike.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/RunVetting.h"
#include "platform/RunJournal.h"
#include "platform/RunPlayer.h"
#include "platform/RunRecord.h"

class Engine;
struct Services;

class RunReplay : public RunJournal
{
public:
    // The record in a_bytes when this build can replay it; none with a reason a player can read
    // (damaged, not a record, another rules version, no campaign in it).
    static std::optional<RunRecord> Check(const std::string& a_bytes, std::string& a_error);

    explicit RunReplay(RunRecord a_record);

    // Before the scene is built: a_services get a store of their own with the record's language,
    // which is the game's from now on.
    void PrepareServices(Services& a_services) const;
    // After the scene is built, before its first frame: the generator and the input.
    void Attach(Engine& a_engine);

    // The recorded campaign has ended, or the record's input has run out (a record cut short).
    bool IsFinished(const Engine& a_engine) const;
    // {"days","kills","deaths","won","frames","stateHash"} of the replayed campaign, one line.
    std::string ResultLine(Engine& a_engine) const;
    // The record's own claim about its end differs from what the replay gave (empty when it agrees
    // or makes none).
    std::string Disagreement(Engine& a_engine) const;

    void CampaignEnded(const RunResult& a_result, bool a_best) override;
    // The recorded campaign's result: as it ended, or as it stands now.
    RunResult Current(Engine& a_engine) const;

    const RunRecord& GetRecord() const { return m_player.GetRecord(); }
    // The frame in which the recorded campaign starts (what comes before it is the way there).
    int64_t GetCampaignFrame() const { return m_campaignFrame; }
    static constexpr int64_t c_maxFrames = RunVetting::c_maxFrames;
    // Frames after the last input a cut-short record still runs, so its last taps take effect.
    static constexpr int64_t c_tailFrames = 60;

private:
    RunPlayer m_player;
    int64_t m_campaignFrame = 0;
    int64_t m_endFrame = 0; // 0: the record has no end
    std::optional<RunResult> m_result;
};
