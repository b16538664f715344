/*
 * Submits one campaign's run record to the highscore service and then asks about it until the
 * service has verified or refused it. Post stores the record and makes the first attempt through
 * Tick; a valid id in the answer moves the state from posting to pending, and from then on Tick
 * asks for that id. Repeated Tick calls drive everything, and answers come back through callbacks
 * that set the next due time. The state is static, so a new Post replaces the earlier run. A best
 * run's verified rank also goes to the preferences, from which BestRankText rebuilds it.
 */
#include "online/RunVerification.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "online/ServerConfig.h"
#include "online/WebRequest.h"
#include "persistence/LoadSaveGame.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Services.h"

RunVerification::State RunVerification::s_state = RunVerification::State::eIdle;
std::string RunVerification::s_record;
bool RunVerification::s_best = false;
long long RunVerification::s_id = 0;
int RunVerification::s_tries = 0;
double RunVerification::s_nextTime = 0;
double RunVerification::s_now = 0;
unsigned RunVerification::s_generation = 0;
std::string RunVerification::s_rank, RunVerification::s_count, RunVerification::s_reason;

namespace
{
// The best run's numbers as the statistics keep them, "days/kills/deaths".
std::string BestRun()
{
    // This text is stored behind the kept rank and compared again in BestRankText, so a changed
    // spelling here makes ranks kept earlier stop matching.
    return std::to_string(Prefs::GetInt(LoadSaveGame::c_prefBestRunDays, 0)) + "/" +
           std::to_string(Prefs::GetInt(LoadSaveGame::c_prefBestRunKills, 0)) + "/" +
           std::to_string(Prefs::GetInt(LoadSaveGame::c_prefBestRunDeaths, 0));
}

// The service says it will never take this (no such address, too large, unknown run): asking again
// would get the same answer. Time-outs and "too many requests" pass.
bool Final(const HttpResponse& a_response)
{
    // A status outside 400 to 499, such as 503, is not final either: the request is repeated until
    // the tries run out.
    return a_response.status >= 400 && a_response.status < 500 && a_response.status != 408 &&
           a_response.status != 429;
}

std::string RunsUrl()
{
    std::string base = ServerConfig::GetBaseUrl();
    if (!base.empty() && base.back() == '/') base.pop_back();
    return base + RunVerification::c_runsPath;
}

// A positive whole number that fits the service's 32-bit counters, as digits.
bool Count(const nlohmann::json& a_answer, const char* a_key, std::string& a_out)
{
    const auto it = a_answer.find(a_key);
    if (it == a_answer.end() || !it->is_number_integer()) return false;
    // An unsigned number too large for long long turns negative here and fails the lower bound.
    const long long v = it->get<long long>();
    if (v < 1 || v > 2147483647LL) return false;
    a_out = std::to_string(v);
    return true;
}
} // namespace

void RunVerification::Reset()
{
    // Callbacks still under way carry the old number and drop their answer when they compare it.
    ++s_generation;
    s_state = State::eIdle;
    s_record.clear();
    s_best = false;
    s_id = 0;
    s_tries = 0;
    s_nextTime = 0;
    s_rank.clear();
    s_count.clear();
    s_reason.clear();
}

void RunVerification::Post(const std::string& a_record, bool a_best, double a_now)
{
    Reset();
    s_record = a_record;
    s_best = a_best;
    s_now = a_now;
    s_state = State::ePosting;
    // A new best run is not verified yet: the old best's rank would be another run's.
    if (a_best) Prefs::SetString(c_prefBestRank, "");
    // Due at once, so the Tick below sends the record without waiting for the next frame.
    s_nextTime = a_now;
    Tick(a_now);
}

void RunVerification::Tick(double a_now)
{
    s_now = a_now;
    if ((s_state != State::ePosting && s_state != State::ePending) || a_now < s_nextTime) return;
    // Without a client the call ends before a try is counted, so the run stays due.
    const std::shared_ptr<HttpClient> client = Services::HttpInUse();
    if (!client) return;
    // Posts and questions share this count: 40 requests go out, and the next due call gives up.
    if (s_tries++ >= c_maxTries) return GiveUp("no answer from the highscore service");
    // Nothing is asked again before this answer has come and c_askSeconds have passed since.
    s_nextTime = std::numeric_limits<double>::infinity();
    const unsigned generation = s_generation;
    if (s_state == State::ePosting)
        client->Post(RunsUrl(), s_record, "application/octet-stream",
                     [generation](const HttpResponse& a_response)
                     {
                         if (generation != s_generation) return;
                         // Counted from the last Tick, not from the sending: an answer that lands
                         // after a Tick at 10 makes the next request due at 13.
                         s_nextTime = s_now + c_askSeconds;
                         if (Final(a_response)) return GiveUp("the service does not take runs");
                         const nlohmann::json answer = nlohmann::json::parse(a_response.body, nullptr, false);
                         std::string id;
                         // An unusable answer leaves the state at posting, so the same record is
                         // sent again. Malformed JSON ends here too, because the parse yields a
                         // non-object instead of throwing.
                         if (!a_response.ok || !answer.is_object() || !Count(answer, "id", id)) return;
                         s_id = std::stoll(id);
                         s_state = State::ePending;
                         s_record.clear();
                     });
    else
        client->Get(RunsUrl() + "/" + std::to_string(s_id),
                    [generation](const HttpResponse& a_response)
                    {
                        if (generation != s_generation) return;
                        s_nextTime = s_now + c_askSeconds;
                        if (Final(a_response)) return GiveUp("the service does not know the run");
                        const nlohmann::json answer = nlohmann::json::parse(a_response.body, nullptr, false);
                        if (!a_response.ok || !answer.is_object()) return;
                        const std::string state = answer.value("state", std::string());
                        // If either number is absent or out of range the run stays pending and is
                        // asked about again.
                        if (state == "verified" && Count(answer, "rank", s_rank) &&
                            Count(answer, "count", s_count))
                        {
                            s_state = State::eVerified;
                            if (s_best)
                                Prefs::SetString(c_prefBestRank, s_rank + "/" + s_count + " " + BestRun());
                        }
                        else if (state == "refused")
                        {
                            s_state = State::eRefused;
                            const auto reason = answer.find("reason");
                            s_reason = reason != answer.end() && reason->is_string()
                                           ? reason->get<std::string>().substr(0, 200)
                                           : "";
                            Log::Info("RunVerification: the service refused the run: " + s_reason);
                        }
                    });
}

void RunVerification::GiveUp(const std::string& a_why)
{
    // Once the state is eGaveUp, Tick returns early until another Post.
    Log::Info("RunVerification: " + a_why + "; the run stays unverified");
    s_state = State::eGaveUp;
    s_record.clear();
}

std::string RunVerification::BestRankText()
{
    const std::string kept = Prefs::GetString(c_prefBestRank);
    const std::string::size_type space = kept.find(' ');
    // A kept "12/345 30/200/5" counts only while the best run is still 30 days, 200 kills and 5
    // deaths.
    if (space == std::string::npos || kept.substr(space + 1) != BestRun()) return "";
    std::string rank, count;
    // ParseRank accepts only text with an end marker, so one is added to the kept "12/345" to
    // reuse its digit and range checks.
    if (!WebRequest::ParseRank(kept.substr(0, space) + WebRequest::c_endMarker, rank, count)) return "";
    return WebRequest::FormatRank(rank, count);
}
