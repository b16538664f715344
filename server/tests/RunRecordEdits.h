// Edits of a run record for the tests and the verification benchmark: what a forger would try.
#pragma once

#include <sstream>
#include <string>

#include "platform/RunRecord.h"

// a_record's end claims a_moreKills more kills than the campaign made; the rest of it is as it was,
// so a checker replays it whole before it can tell.
inline void ClaimMoreKills(RunRecord& a_record, int a_moreKills)
{
    RunEvent* end = const_cast<RunEvent*>(a_record.FindEnd());
    if (!end) return;
    std::istringstream in(end->text);
    int days = 0, kills = 0, deaths = 0;
    in >> days >> kills >> deaths;
    std::string rest;
    std::getline(in, rest);
    end->text = std::to_string(days) + " " + std::to_string(kills + a_moreKills) + " " +
                std::to_string(deaths) + rest;
}
