// The verified world rank of a won campaign: the campaign's run record is posted to the highscore
// service, which replays it, and the game asks now and then until the run is verified or refused.
// Nothing here ever waits: a dead service leaves the rank unknown and the game as it was.
#pragma once

#include <string>

class RunVerification
{
public:
    static constexpr const char* c_runsPath = "/highscore2/runs";
    static constexpr double c_askSeconds = 3; // engine seconds between two questions
    static constexpr int c_maxTries = 40;     // then the service is left alone (two minutes)
    // The verified rank of the best run, "rank/count days/kills/deaths", kept across restarts; the
    // numbers tie it to that run (an import may bring another best run).
    static constexpr const char* c_prefBestRank = "bestRunVerifiedRank";
    // Beside a verified rank where there is no room for the word (a glyph both fonts have).
    static constexpr const char* c_mark = "\u2713";

    enum class State
    {
        eIdle,     // nothing posted
        ePosting,  // the record is on its way (or will be tried again)
        ePending,  // the service has it and is replaying it
        eVerified, // GetRank/GetCount hold its rank among verified runs
        eRefused,  // GetReason says why
        eGaveUp,   // no answer in c_maxTries tries
    };

    // Posts a_record (a finished campaign's run record) at engine time a_now; a_best when it is
    // the player's best run, whose verified rank is then kept. Forgets any earlier run.
    static void Post(const std::string& a_record, bool a_best, double a_now);
    // Sends what is due at engine time a_now: the post again after a failure, or the question.
    static void Tick(double a_now);
    // Forgets the run (no answer to an earlier one lands after this).
    static void Reset();

    static State GetState() { return s_state; }
    static const std::string& GetRank() { return s_rank; }
    static const std::string& GetCount() { return s_count; }
    static const std::string& GetReason() { return s_reason; }
    // The best run's verified rank as the player reads it, "12 of 345", or "" when none is known.
    static std::string BestRankText();

private:
    static void GiveUp(const std::string& a_why);

    static State s_state;
    static std::string s_record;
    static bool s_best;
    static long long s_id;
    static int s_tries;
    static double s_nextTime;
    static double s_now;          // the engine time of the last Tick: answers arrive between two
    static unsigned s_generation; // answers of a run forgotten since are dropped
    static std::string s_rank, s_count, s_reason;
};
