// What the run checker decided about one record: verified with its numbers, or refused with one of
// the fixed reasons.
#pragma once

#include <string>
#include <string_view>

#include "RunResult.h"

struct RunVerdict
{
    static constexpr const char* c_otherRules = "another rules version";
    static constexpr const char* c_damaged = "damaged record";
    static constexpr const char* c_notWon = "the campaign is not won";
    static constexpr const char* c_notRecords = "the result is not the record's";
    static constexpr const char* c_notNewGame = "the campaign does not start from a new game";
    static constexpr const char* c_overFrames = "over the frame budget";
    static constexpr const char* c_overTime = "over the time budget";
    static constexpr const char* c_overMemory = "over the memory budget";

    bool m_verified = false;
    bool m_known = false; // m_result is set (always when verified)
    RunResult m_result;
    std::string m_reason; // refused only

    static RunVerdict Refused(const char* a_reason);
    // The checker's one JSON line; a line that is not one of its answers is a damaged record's
    // (the checker never answers that way for a record it could read).
    static RunVerdict FromCheckerLine(std::string_view a_line);
};
