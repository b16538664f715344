// Checks a posted run record: replays it headless with the game itself, under a frame, a wall-time
// and (through the caller's process limit) a memory budget, and says whether the record's campaign
// is truly won with the numbers it claims. The highscore service's verifier runs it as a child
// process (skirmora-run-check); the tests run it in-process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/RunReplay.h"

class RunCheck
{
public:
    static constexpr size_t c_maxBytes = size_t{1} << 20;

    struct Limits
    {
        int64_t maxFrames = RunReplay::c_maxFrames;
        double maxSeconds = 20;
        std::string assetDir; // the art the replay measures its text with; empty: the program's own
    };

    struct Verdict
    {
        bool verified = false;
        std::string reason; // empty when verified, else one of RunVetting's reasons
        // The replayed campaign's numbers, when the replay got that far.
        bool known = false;
        int days = 0, kills = 0, deaths = 0;
        int64_t frames = 0;

        // One JSON line: {"state":"verified",...} or {"state":"refused","reason":...}.
        std::string Json() const;
    };

    explicit RunCheck(Limits a_limits) : m_limits(a_limits) {}

    // Replays a_bytes and judges it. Sets up the process's preference store, language and
    // generator as a replay does; never throws.
    Verdict Check(const std::string& a_bytes) const;

private:
    Verdict Replay(RunRecord a_record) const;

    Limits m_limits;
};
