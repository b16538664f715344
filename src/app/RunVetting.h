// What a run record must pass before anything replays it, kept apart from the replay so that the
// fuzzer reaches all of it without an engine: whether this build can play it at all (RunReplay), and
// whether it can stand as a verified result (RunCheck).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/RunRecord.h"

class RunVetting
{
public:
    // The reasons a posted record is refused; the highscore service keeps them as they stand.
    static constexpr const char* c_otherRules = "another rules version";
    static constexpr const char* c_damaged = "damaged record";
    static constexpr const char* c_notWon = "the campaign is not won";
    static constexpr const char* c_notTheRecords = "the result is not the record's";
    static constexpr const char* c_notNewGame = "the campaign does not start from a new game";
    static constexpr const char* c_overFrames = "over the frame budget";
    static constexpr const char* c_overTime = "over the time budget";
    static constexpr const char* c_overMemory = "over the memory budget";

    // A replay never runs longer than a day of game time, whatever a record says.
    static constexpr int64_t c_maxFrames = 60ll * 60 * 60 * 24;

    // The record in a_bytes when this build can replay it; none with a reason a player can read in
    // a_error (damaged, not a record, another rules version, too long, no campaign in it) and the
    // posted record's refusal in a_refusal.
    static std::optional<RunRecord> Playable(const std::string& a_bytes, std::string& a_error,
                                             const char*& a_refusal);
    // Why a playable record cannot be verified before it is replayed (torn, from a saved slot, not
    // ended won, its end past a_maxFrames), or nullptr.
    static const char* Unverifiable(const RunRecord& a_record, int64_t a_maxFrames);
};
