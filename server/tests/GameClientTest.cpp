// The game's own highscore client (WebRequest over CurlHttpClient) against the running service.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "BackendTest.h"
#include "CampaignLimits.h"
#include "ServiceProcess.h"
#include "online/ServerConfig.h"
#include "online/WebRequest.h"
#include "platform/Services.h"
#include "platform/curl/CurlHttpClient.h"

namespace
{
class GameClientTest : public BackendTest
{
protected:
    void TearDown() override
    {
        Services::Use(Services::Headless());
        WebRequest::m_result.clear();
        ServerConfig::SetBaseUrl(m_savedUrl);
    }
    // The game's highscore requests go through m_client, which the test owns.
    void UseClient()
    {
        m_services.http = std::shared_ptr<HttpClient>(&m_client, [](HttpClient*) {});
        Services::Use(m_services);
    }

    // Sends the game's request and lets the client deliver the answer, as the frame loop would.
    std::string Ask(int a_days, int a_kills, int a_deaths, bool a_postit)
    {
        WebRequest::PostOrGetHighscore(a_days, a_kills, a_deaths, a_postit);
        // The client has no blocking wait; poll it like the frame loop does.
        const auto end = std::chrono::steady_clock::now() + ServiceProcess::c_patience;
        while (m_client.IsBusy() && std::chrono::steady_clock::now() < end)
        {
            m_client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(m_client.IsBusy()) << "no answer in time";
        std::string result = WebRequest::m_result;
        WebRequest::m_result.clear();
        return result;
    }

    const std::string m_savedUrl = ServerConfig::GetBaseUrl();
    CurlHttpClient m_client;
    Services m_services = Services::Headless(); // holds the view of m_client while it is in use
};
} // namespace

TEST_P(GameClientTest, WonCampaignsGetTheirWorldRank)
{
    ServiceProcess service(m_db->GetDatabase());
    ASSERT_TRUE(service.WaitUntilListening());
    ServerConfig::SetBaseUrl(service.BaseUrl());
    UseClient();

    struct Step
    {
        int days, kills, deaths;
        bool postit;
        const char* rank;
        const char* count;
    };
    const Step steps[] = {
        {80, 420, 6, true, "1", "1"},  // the end screen posts a won campaign
        {75, 400, 2, true, "1", "2"},  // a faster one takes the lead
        {80, 425, 6, true, "2", "3"},  // same days, better balance than the first
        {80, 420, 6, false, "3", "3"}, // the statistics screen asks for the best run's rank
    };
    for (const Step& step : steps)
    {
        std::string rank, count;
        const std::string body = Ask(step.days, step.kills, step.deaths, step.postit);
        ASSERT_TRUE(WebRequest::ParseRank(body, rank, count)) << "answer: \"" << body << "\"";
        EXPECT_EQ(rank, step.rank) << step.days << "/" << step.kills << "/" << step.deaths;
        EXPECT_EQ(count, step.count) << step.days << "/" << step.kills << "/" << step.deaths;
    }

    // A refused result leaves nothing for the screen to show.
    std::string rank, count;
    EXPECT_FALSE(WebRequest::ParseRank(Ask(CampaignLimits::c_minDays - 1, 400, 0, true), rank, count));
    EXPECT_TRUE(WebRequest::ParseRank(Ask(80, 420, 6, false), rank, count));
    EXPECT_EQ(count, "3");
}

SKIRMORA_FOR_EACH_BACKEND(GameClientTest);
