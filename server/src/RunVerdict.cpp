#include "RunVerdict.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>

#include "CampaignLimits.h"

namespace
{
constexpr const char* c_reasons[] = {
    RunVerdict::c_otherRules, RunVerdict::c_damaged,    RunVerdict::c_notWon,   RunVerdict::c_notRecords,
    RunVerdict::c_notNewGame, RunVerdict::c_overFrames, RunVerdict::c_overTime, RunVerdict::c_overMemory,
};

bool ReadCount(const nlohmann::json& a_object, const char* a_key, int& a_value)
{
    const auto found = a_object.find(a_key);
    if (found == a_object.end() || !found->is_number_integer()) return false;
    const long long value = found->get<long long>();
    if (value < 0 || value > 1000000000) return false;
    a_value = static_cast<int>(value);
    return true;
}
} // namespace

RunVerdict RunVerdict::Refused(const char* a_reason)
{
    RunVerdict verdict;
    verdict.m_reason = a_reason;
    return verdict;
}

RunVerdict RunVerdict::FromCheckerLine(std::string_view a_line)
{
    const nlohmann::json answer = nlohmann::json::parse(a_line.begin(), a_line.end(), nullptr, false);
    if (!answer.is_object()) return Refused(c_damaged);
    const auto state = answer.find("state");
    if (state == answer.end() || !state->is_string()) return Refused(c_damaged);
    RunVerdict verdict;
    verdict.m_known = ReadCount(answer, "days", verdict.m_result.m_days) &&
                      ReadCount(answer, "kills", verdict.m_result.m_kills) &&
                      ReadCount(answer, "deaths", verdict.m_result.m_deaths);
    if (*state == "verified")
    {
        // A checker answer past any real campaign is no answer to trust.
        const RunResult& result = verdict.m_result;
        if (!verdict.m_known || result.m_days > CampaignLimits::c_maxDays ||
            result.m_kills > CampaignLimits::c_maxKills || result.m_deaths > CampaignLimits::c_maxDeaths)
            return Refused(c_damaged);
        verdict.m_verified = true;
        return verdict;
    }
    const auto reason = answer.find("reason");
    const std::string text = reason != answer.end() && reason->is_string() ? reason->get<std::string>() : "";
    const auto known = std::find_if(std::begin(c_reasons), std::end(c_reasons),
                                    [&](const char* a_reason) { return text == a_reason; });
    verdict.m_reason = known != std::end(c_reasons) ? *known : c_damaged;
    return verdict;
}
