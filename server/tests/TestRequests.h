// Requests as the game sends them, for tests that talk to the service.
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "CheckValue.h"
#include "HighscoreServer.h"
#include "RunResult.h"

struct TestAnswer
{
    int status = 0; // 0: no answer at all
    std::string body;
};

// The script's target for a result: days, kills, deaths, hash and, when posting, postit=1.
inline std::string ScriptTarget(const RunResult& a_result, bool a_post)
{
    std::string target = std::string(HighscoreServer::c_scriptPath) +
                         "?days=" + std::to_string(a_result.m_days) +
                         "&kills=" + std::to_string(a_result.m_kills) +
                         "&deaths=" + std::to_string(a_result.m_deaths) + "&hash=" + CheckValue::Of(a_result);
    if (a_post) target += "&postit=1";
    return target;
}

inline TestAnswer Fetch(httplib::Client& a_client, const std::string& a_target,
                        const httplib::Headers& a_headers = {})
{
    TestAnswer answer;
    if (httplib::Result result = a_client.Get(a_target.c_str(), a_headers))
    {
        answer.status = result->status;
        answer.body = result->body;
    }
    return answer;
}

inline TestAnswer Fetch(int a_port, const std::string& a_target, const httplib::Headers& a_headers = {})
{
    httplib::Client client("127.0.0.1", a_port);
    client.set_connection_timeout(10);
    client.set_read_timeout(10);
    return Fetch(client, a_target, a_headers);
}

// "rank/count/VEX_RESULT_END" for an answer of the service.
inline std::string AnswerText(long long a_rank, long long a_count)
{
    return std::to_string(a_rank) + "/" + std::to_string(a_count) + HighscoreServer::c_endMarker;
}

// The id the service answered a post of the run record a_record with; 0 when it did not answer 202.
inline long long PostRunRecord(int a_port, const std::string& a_record)
{
    httplib::Client client("127.0.0.1", a_port);
    client.set_read_timeout(10);
    const httplib::Result result =
        client.Post(HighscoreServer::c_runsPath, a_record, "application/octet-stream");
    if (!result || result->status != 202) return 0;
    const nlohmann::json answer = nlohmann::json::parse(result->body, nullptr, false);
    return answer.is_object() && answer.contains("id") ? answer["id"].get<long long>() : 0;
}

// What GET /highscore2/runs/ID answers; null unless 200.
inline nlohmann::json RunStateOf(int a_port, long long a_id)
{
    const TestAnswer answer =
        Fetch(a_port, std::string(HighscoreServer::c_runsPath) + "/" + std::to_string(a_id));
    return answer.status == 200 ? nlohmann::json::parse(answer.body, nullptr, false) : nlohmann::json();
}

// The run's state once it is no longer pending; null when it stays pending past a_patience. The
// verifiers are other processes: their progress is only seen by asking.
inline nlohmann::json DecidedRunState(int a_port, long long a_id, std::chrono::seconds a_patience)
{
    const auto until = std::chrono::steady_clock::now() + a_patience;
    while (std::chrono::steady_clock::now() < until)
    {
        nlohmann::json state = RunStateOf(a_port, a_id);
        if (state.is_object() && state["state"] != "pending") return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nlohmann::json();
}

// The verdicts a verifier's log lines say it wrote, added up per run id into a_written.
inline void CountWrittenVerdicts(const std::vector<std::string>& a_lines, std::map<long long, int>& a_written)
{
    constexpr std::string_view c_written = "verifier: run ";
    for (const std::string& line : a_lines)
    {
        const std::string::size_type at = line.find(c_written);
        if (at != std::string::npos && line.find("not written") == std::string::npos)
            ++a_written[std::stoll(line.substr(at + c_written.size()))];
    }
}
