// Requests as the game sends them, for tests that talk to the service.
#pragma once

#include <httplib.h>

#include <string>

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
