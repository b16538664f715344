#include "online/WebRequest.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "localisation/LNG.h"
#include "online/ServerConfig.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Md5.h"
#include "platform/Services.h"

std::string WebRequest::m_url;
std::string WebRequest::m_result;

namespace
{
std::string ScriptUrl()
{
    std::string base = ServerConfig::GetBaseUrl();
    if (!base.empty() && base.back() == '/') base.pop_back();
    return base + WebRequest::c_scriptPath;
}

// n delimiters give n + 1 pieces; empty pieces are kept.
std::vector<std::string> Split(const std::string& a_text, char a_delimiter)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type end = a_text.find(a_delimiter, start);
        if (end == std::string::npos)
        {
            pieces.push_back(a_text.substr(start));
            return pieces;
        }
        pieces.push_back(a_text.substr(start, end - start));
        start = end + 1;
    }
}
// Decimal digits only, with a value that fits the service's 32-bit counters.
bool IsCount(const std::string& a_text)
{
    if (a_text.empty() || a_text.size() > 10) return false;
    for (char c : a_text)
        if (c < '0' || c > '9') return false;
    return std::stoll(a_text) <= std::numeric_limits<int32_t>::max();
}
} // namespace

void WebRequest::PostOrGetHighscore(int a_days, int a_kills, int a_deaths, bool a_postit)
{
    const std::shared_ptr<HttpClient> client = Services::HttpInUse();
    if (!client)
    {
        Log::Warning("WebRequest: no HTTP client, highscore request not sent");
        return;
    }
    const std::string days = std::to_string(a_days);
    const std::string kills = std::to_string(a_kills);
    const std::string deaths = std::to_string(a_deaths);
    const std::string check = DoMagic(days + kills + deaths);

    m_url = ScriptUrl();
    std::string request =
        m_url + "?days=" + days + "&kills=" + kills + "&deaths=" + deaths + "&hash=" + check;
    if (a_postit) request += "&postit=1";

    m_result = "";
    client->Get(request,
                [](const HttpResponse& a_response)
                {
                    // Anything after the end marker is ignored, so an answer cut off past it is whole.
                    const bool whole =
                        a_response.ok ||
                        (a_response.cut && a_response.body.find(c_endMarker) != std::string::npos);
                    m_result = whole ? a_response.body : "";
                });
}

std::string WebRequest::DoMagic(const std::string& a_str)
{
    return Md5::Hex(a_str);
}

bool WebRequest::ParseRank(const std::string& a_body, std::string& a_rank, std::string& a_count)
{
    a_rank.clear();
    a_count.clear();
    const std::string::size_type end = a_body.find(c_endMarker);
    if (end == std::string::npos) return false;
    // Rank and count are numbers, nothing else: the label would draw markup, and no length is
    // too long for a text the server does not control.
    const std::vector<std::string> pieces = Split(a_body.substr(0, end), '/');
    if (pieces.size() != 2 || !IsCount(pieces[0]) || !IsCount(pieces[1])) return false;
    a_rank = pieces[0];
    a_count = pieces[1];
    return true;
}

std::string WebRequest::FormatRank(const std::string& a_rank, const std::string& a_count)
{
    return a_rank + " " + LNG::Get("OF") + " " + a_count;
}
