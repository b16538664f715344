// What the game tells the run recorder: where a campaign starts and how it ended. The engine's
// recorder writes it into the run record; a replay listens to learn the replayed result. The base
// class does nothing (tests and tools that keep no records).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct RunResult
{
    int days = 0, kills = 0, deaths = 0;
    bool won = false;
    std::string stateHash; // digest of the campaign's final state
};

class RunJournal
{
public:
    virtual ~RunJournal() = default;
    // A campaign starts in this frame: a new game (a_prefKey empty), or one loaded from the stored
    // value a_prefKey, which held a_prefValue (a replay puts it back before this frame).
    virtual void CampaignStarted(const std::string& a_prefKey, const std::string& a_prefValue)
    {
        (void)a_prefKey;
        (void)a_prefValue;
    }
    // The campaign was won and ended; a_best when it is the best run so far.
    virtual void CampaignEnded(const RunResult& a_result, bool a_best)
    {
        (void)a_result;
        (void)a_best;
    }
    // Whether the player's best run is kept, and showing it (a replay of its own, beside the game).
    virtual bool HasBestRun() const { return false; }
    // The whole record of the campaign that ended last, none when no record was kept (or this is a
    // replay, which must never post a run again).
    virtual std::optional<std::string> FinishedRecord() const { return std::nullopt; }
    virtual void WatchBestRun() {}
};
