// SIGKILL while a client posts in a loop: after a restart every post that was answered is there.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "BackendTest.h"
#include "CampaignLimits.h"
#include "ServiceProcess.h"
#include "TestRequests.h"

namespace
{
class KillTest : public BackendTest
{
};

constexpr int c_killAfter = 40;  // answered posts before the kill
constexpr int c_maxPosts = 5000; // the loop's bound, should the kill never land

// Post i is unique in its days, so the number of stored results better than day d tells exactly
// which posts below d are there.
RunResult PostNumber(int a_i)
{
    return {CampaignLimits::c_minDays + a_i, 400, 0};
}
} // namespace

TEST_P(KillTest, EveryAnsweredPostSurvivesSigkill)
{
    auto service = std::make_unique<ServiceProcess>(m_db->GetDatabase());
    ASSERT_TRUE(service->WaitUntilListening());
    const int port = service->GetPort();

    std::mutex mutex;
    std::condition_variable changed;
    int answered = 0;
    bool done = false;
    std::thread poster(
        [&]
        {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(10);
            for (int i = 0; i < c_maxPosts; ++i)
            {
                const TestAnswer answer = Fetch(client, ScriptTarget(PostNumber(i), true));
                if (answer.status != 200 ||
                    answer.body.find(HighscoreServer::c_endMarker) == std::string::npos)
                    break;
                std::lock_guard<std::mutex> lock(mutex);
                answered = i + 1;
                changed.notify_all();
            }
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            changed.notify_all();
        });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, ServiceProcess::c_patience, [&] { return answered >= c_killAfter || done; });
    }
    service->Signal(SIGKILL); // the poster is still going: a post is in flight or about to be
    poster.join();
    ASSERT_TRUE(service->WaitForExit().has_value());
    ASSERT_GE(answered, c_killAfter) << "the posts stopped before the kill";
    ASSERT_LT(answered, c_maxPosts) << "the kill did not stop the posts";

    ServiceProcess restarted(m_db->GetDatabase());
    ASSERT_TRUE(restarted.WaitUntilListening());
    httplib::Client client("127.0.0.1", restarted.GetPort());
    client.set_keep_alive(true);
    for (int i = 0; i <= answered; ++i)
    {
        // Rank of post i = 1 + stored posts before it: i + 1 exactly when none of them was lost.
        const TestAnswer answer = Fetch(client, ScriptTarget(PostNumber(i), false));
        ASSERT_EQ(answer.status, 200);
        const std::string rank = answer.body.substr(0, answer.body.find('/'));
        ASSERT_EQ(rank, std::to_string(i + 1)) << "answered posts before " << i << " are missing";
    }
    // The one in flight at the kill may or may not have made it; nothing else is there.
    const TestAnswer last = Fetch(client, ScriptTarget(PostNumber(answered), false));
    const std::string count =
        last.body.substr(last.body.find('/') + 1, last.body.rfind('/') - last.body.find('/') - 1);
    EXPECT_TRUE(count == std::to_string(answered) || count == std::to_string(answered + 1)) << last.body;
}

SKIRMORA_FOR_EACH_BACKEND(KillTest);
