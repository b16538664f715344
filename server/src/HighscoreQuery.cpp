/*
 * Turns the decoded query of a score request into a RunResult and a post flag, refusing whatever
 * departs from the one accepted form. Parse checks in a fixed order: key names and repeats,
 * required keys, number ranges, the check value over the three numbers, and last the campaign
 * minimums. The output query is written only once all of these pass, so a refused request leaves
 * it as it was.
 */
#include "HighscoreQuery.h"

#include "CampaignLimits.h"
#include "CheckValue.h"

namespace
{
constexpr std::size_t c_maxDigits = 9; // keeps the conversion inside int

bool IsKnownKey(const std::string& a_key)
{
    return a_key == "days" || a_key == "kills" || a_key == "deaths" || a_key == "hash" || a_key == "postit";
}

// The single value of a_key, or nullptr when it is missing.
const std::string* Single(const HighscoreQuery::Params& a_params, const char* a_key)
{
    auto it = a_params.find(a_key);
    return it == a_params.end() ? nullptr : &it->second;
}
} // namespace

bool HighscoreQuery::ParseDecimal(const std::string& a_text, int a_min, int a_max, int& a_value)
{
    if (a_text.empty() || a_text.size() > c_maxDigits) return false;
    // "0" passes but "07" does not, so each number has exactly one accepted spelling.
    if (a_text.size() > 1 && a_text[0] == '0') return false;
    long long value = 0;
    for (char c : a_text)
    {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < a_min || value > a_max) return false;
    a_value = static_cast<int>(value);
    return true;
}

bool HighscoreQuery::Parse(const Params& a_params, HighscoreQuery& a_query, std::string& a_refusal)
{
    for (const auto& [key, value] : a_params)
    {
        // A repeated key is refused even when its values agree, which is why Single may take the
        // first match.
        if (!IsKnownKey(key) || a_params.count(key) != 1)
        {
            a_refusal = "malformed request";
            return false;
        }
    }
    const std::string* days = Single(a_params, "days");
    const std::string* kills = Single(a_params, "kills");
    const std::string* deaths = Single(a_params, "deaths");
    const std::string* hash = Single(a_params, "hash");
    const std::string* postit = Single(a_params, "postit");
    if (!days || !kills || !deaths || !hash || (postit && *postit != "1"))
    {
        a_refusal = "malformed request";
        return false;
    }

    // The ceilings first: numbers no campaign gets near are malformed, not merely unreachable.
    RunResult result;
    if (!ParseDecimal(*days, 0, CampaignLimits::c_maxDays, result.m_days) ||
        !ParseDecimal(*kills, 0, CampaignLimits::c_maxKills, result.m_kills) ||
        !ParseDecimal(*deaths, 0, CampaignLimits::c_maxDeaths, result.m_deaths))
    {
        a_refusal = "bad number";
        return false;
    }
    const std::string expected = CheckValue::Of(result);
    // The test for empty comes first so that an empty "hash=" cannot equal an empty expected
    // value.
    if (expected.empty() || *hash != expected)
    {
        a_refusal = "bad check value";
        return false;
    }
    if (result.m_days < CampaignLimits::c_minDays || result.m_kills < CampaignLimits::c_minKills)
    {
        a_refusal = "unreachable result";
        return false;
    }
    a_query.m_result = result;
    a_query.m_post = postit != nullptr;
    return true;
}
