// A request to the highscore script, checked: the result it names and whether to store it.
#pragma once

#include <map>
#include <string>

#include "RunResult.h"

class HighscoreQuery
{
public:
    // The decoded query of the request, one entry per key=value pair (the same type as the HTTP
    // library's).
    using Params = std::multimap<std::string, std::string>;

    RunResult m_result;
    bool m_post = false;

    // Accepts exactly the game's request: days, kills, deaths and hash once each, optionally
    // postit=1, nothing else. Numbers are plain decimals within CampaignLimits, the hash is the
    // check value of the three. False, with a_refusal set to a short reason, for anything else.
    static bool Parse(const Params& a_params, HighscoreQuery& a_query, std::string& a_refusal);

    // a_text as a decimal integer in [a_min, a_max]: digits only, no sign, no leading zero.
    static bool ParseDecimal(const std::string& a_text, int a_min, int a_max, int& a_value);

    // Whether the request asks to store its result; a cheap look before it is checked, so that
    // posts and queries draw on their own rate limits.
    static bool AsksToPost(const Params& a_params) { return a_params.count("postit") > 0; }
};
