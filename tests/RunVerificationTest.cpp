// The verified rank's client: a won campaign's record is posted once, the service is asked a few
// seconds apart until it says verified or refused, a dead service is given up on without a word to
// the player, and only a well-formed answer counts.
#include <gtest/gtest.h>

#include "RecordingHttpClient.h"

#include <memory>
#include <string>

#include "localisation/LNG.h"
#include "online/RunVerification.h"
#include "online/ServerConfig.h"
#include "online/WebRequest.h"
#include "persistence/LoadSaveGame.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "support/FreshGame.h"

namespace
{
// RunVerification and ServerConfig keep static state, so each test starts and ends with Reset, and
// the old address is put back. Time is handed in as engine seconds and answers come when a test
// calls http.Answer, so nothing here waits for a real clock or network.
class RunVerificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The best run the posted one is, as the statistics keep it.
        Prefs::SetInt(LoadSaveGame::c_prefBestRunDays, 40);
        // Together with the 40 days these numbers make the ending "40/120/3" of the kept rank;
        // BestRankText shows that rank only while they agree.
        Prefs::SetInt(LoadSaveGame::c_prefBestRunKills, 120);
        Prefs::SetInt(LoadSaveGame::c_prefBestRunDeaths, 3);
        m_savedBaseUrl = ServerConfig::GetBaseUrl();
        ServerConfig::SetBaseUrl("http://scores.test:8642/");
        m_fresh.UseHttp(&http);
        RunVerification::Reset();
    }
    void TearDown() override
    {
        RunVerification::Reset();
        m_fresh.UseHttp(nullptr);
        ServerConfig::SetBaseUrl(m_savedBaseUrl);
    }
    // Ticks every frame from a_from to a_to engine seconds.
    void TickUntil(double a_from, double a_to)
    {
        for (double t = a_from; t <= a_to; t += 1.0 / 60)
            RunVerification::Tick(t);
    }
    // Posts, lets the service take it as run 7, and comes to the first question.
    void PostedAndTaken(bool a_best = true)
    {
        // The post goes out at second 10 and is taken at once, and about three seconds later the
        // first question follows. Callers in a loop have to clear m_requests first, since the
        // counts here are absolute.
        RunVerification::Post(m_record, a_best, 10);
        ASSERT_EQ(http.m_requests.size(), 1u);
        http.Answer(0, 202, R"({"id":7})");
        EXPECT_EQ(RunVerification::GetState(), RunVerification::State::ePending);
        TickUntil(10, 13.01);
        ASSERT_EQ(http.m_requests.size(), 2u);
    }

    FreshGame m_fresh;
    RecordingHttpClient http;
    // The length 8 is given because the literal has a zero byte that would otherwise end it.
    // "bytes" is added apart: straight after \xff its b would be read as another hex digit.
    const std::string m_record = std::string("SKRUN\x01\0\xff", 8) + "bytes";
    std::string m_savedBaseUrl;
};
} // namespace

TEST_F(RunVerificationTest, APostedRunIsAskedAfterUntilVerifiedAndItsRankKept)
{
    RunVerification::Post(m_record, true, 10);
    ASSERT_EQ(http.m_requests.size(), 1u);
    const RecordingHttpClient::Request& post = http.m_requests[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.url, "http://scores.test:8642/highscore2/runs");
    EXPECT_EQ(post.body, m_record) << "the record's bytes as they are";
    EXPECT_EQ(post.contentType, "application/octet-stream");
    TickUntil(10, 20);
    EXPECT_EQ(http.m_requests.size(), 1u) << "nothing more before the post's answer";
    EXPECT_EQ(RunVerification::GetState(), RunVerification::State::ePosting);

    // The answer comes at second 20, when a wait counted from the post at 10 would be over
    // already. The question between 22.9 and 23.1 shows that the wait counts from the answer.
    http.Answer(0, 202, R"({"id":7})");
    TickUntil(20, 22.9);
    EXPECT_EQ(http.m_requests.size(), 1u) << "a few seconds pass before the question";
    TickUntil(22.9, 23.1);
    ASSERT_EQ(http.m_requests.size(), 2u);
    EXPECT_EQ(http.m_requests[1].method, "GET");
    EXPECT_EQ(http.m_requests[1].url, "http://scores.test:8642/highscore2/runs/7");

    http.Answer(1, 200, R"({"state":"pending"})");
    TickUntil(23.1, 26.2);
    ASSERT_EQ(http.m_requests.size(), 3u) << "asked again while pending";
    EXPECT_EQ(Prefs::GetString(RunVerification::c_prefBestRank), "");
    http.Answer(2, 200, R"({"state":"verified","days":40,"kills":120,"deaths":3,"rank":12,"count":345})");
    EXPECT_EQ(RunVerification::GetState(), RunVerification::State::eVerified);
    EXPECT_EQ(RunVerification::GetRank(), "12");
    EXPECT_EQ(RunVerification::GetCount(), "345");
    EXPECT_EQ(RunVerification::BestRankText(), "12 of 345");
    EXPECT_EQ(Prefs::GetString(RunVerification::c_prefBestRank), "12/345 40/120/3")
        << "kept for the statistics";
    // The kept text still ends in 40/120/3 while the best run is now 40/121/3, so the rank is no
    // longer shown.
    Prefs::SetInt(LoadSaveGame::c_prefBestRunKills, 121);
    EXPECT_EQ(RunVerification::BestRankText(), "") << "another best run (an import) is not the verified one";
    TickUntil(26.2, 60);
    EXPECT_EQ(http.m_requests.size(), 3u) << "nothing is asked once verified";
}

TEST_F(RunVerificationTest, ARefusedRunStopsTheQuestionsAndLeavesTheKeptRankAlone)
{
    Prefs::SetString(RunVerification::c_prefBestRank, "3/40 40/120/3");
    PostedAndTaken(false);
    http.Answer(1, 200, R"({"state":"refused","reason":"the result is not the record's"})");
    EXPECT_EQ(RunVerification::GetState(), RunVerification::State::eRefused);
    EXPECT_EQ(RunVerification::GetReason(), "the result is not the record's");
    TickUntil(13, 60);
    EXPECT_EQ(http.m_requests.size(), 2u);
    EXPECT_EQ(RunVerification::BestRankText(), "3 of 40") << "not the best run: the best's rank stays";
}

TEST_F(RunVerificationTest, ANewBestRunForgetsTheOldBestsRankAndAnotherRunDoesNot)
{
    Prefs::SetString(RunVerification::c_prefBestRank, "3/40 40/120/3");
    RunVerification::Post(m_record, false, 0);
    EXPECT_EQ(RunVerification::BestRankText(), "3 of 40");
    // The old rank is gone as soon as a new best run is posted, before any answer to it.
    RunVerification::Post(m_record, true, 0);
    EXPECT_EQ(RunVerification::BestRankText(), "");
}

TEST_F(RunVerificationTest, ADeadServiceIsTriedAFewTimesThenLeftAlone)
{
    RunVerification::Post(m_record, true, 0);
    size_t answered = 0;
    // Simulates at most an hour, so the test ends even if the state to wait for isn't reached.
    for (double t = 0; t < 3600 && RunVerification::GetState() != RunVerification::State::eGaveUp;
         t += 1.0 / 60)
    {
        // Status 0 stands for a service that can't be reached. The index moves on with each
        // answer, so no request is answered twice.
        while (answered < http.m_requests.size())
            http.Answer(answered++, 0, "");
        RunVerification::Tick(t);
    }
    EXPECT_EQ(RunVerification::GetState(), RunVerification::State::eGaveUp);
    EXPECT_EQ(http.m_requests.size(), static_cast<size_t>(RunVerification::c_maxTries));
    for (const RecordingHttpClient::Request& r : http.m_requests)
        EXPECT_EQ(r.method, "POST") << "never taken: the record is offered again, never asked about";
    EXPECT_EQ(RunVerification::BestRankText(), "");
}

TEST_F(RunVerificationTest, AServiceThatWillNeverTakeTheRunIsNotAskedAgain)
{
    struct Case
    {
        bool posted; // the post was taken: the refusal answers the question
        int status;
        bool final;
    };
    // 404 and 413 are final, but 408 and 429 pass for temporary although they are in the 400s too,
    // just like the server errors 500 and 503.
    const Case cases[] = {{false, 404, true},  {false, 413, true},  {true, 404, true}, {false, 429, false},
                          {false, 408, false}, {false, 503, false}, {true, 500, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.status) + (c.posted ? " to the question" : " to the post"));
        http.m_requests.clear();
        RunVerification::Post(m_record, true, 10);
        if (c.posted) http.Answer(0, 202, R"({"id":7})");
        TickUntil(10, 13.01);
        // With the post taken there are two requests by now, post and question, otherwise one; the
        // last one gets the status under test.
        const size_t asked = http.m_requests.size();
        http.Answer(asked - 1, c.status, "");
        TickUntil(13.01, 16.1);
        EXPECT_EQ(RunVerification::GetState() == RunVerification::State::eGaveUp, c.final);
        // A temporary failure brings exactly one more request in the next three seconds or so, a
        // final one brings none.
        EXPECT_EQ(http.m_requests.size(), asked + (c.final ? 0 : 1));
    }
}

TEST_F(RunVerificationTest, OnlyAWellFormedAnswerCounts)
{
    struct Case
    {
        const char* what;
        int status;
        const char* body;
    };
    // Each case is wrong in one respect: the first has a sound body under a bad status, for
    // example, and 99999999999 is more than 32 bits can hold.
    const Case cases[] = {
        {"a server error", 500, R"({"state":"verified","rank":1,"count":2})"},
        {"not JSON", 200, "1/2/VEX_RESULT_END"},
        {"a rank of text", 200, R"({"state":"verified","rank":"1","count":2})"},
        {"a rank of zero", 200, R"({"state":"verified","rank":0,"count":2})"},
        {"a count too large", 200, R"({"state":"verified","rank":1,"count":99999999999})"},
        {"no count", 200, R"({"state":"verified","rank":1})"},
        {"a state of its own", 200, R"({"state":"great","rank":1,"count":2})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        http.m_requests.clear();
        PostedAndTaken();
        http.Answer(1, c.status, c.body);
        EXPECT_EQ(RunVerification::GetState(), RunVerification::State::ePending);
        EXPECT_EQ(RunVerification::BestRankText(), "");
        TickUntil(13.1, 16.2);
        EXPECT_EQ(http.m_requests.size(), 3u) << "asked again";
    }
    http.m_requests.clear();
    RunVerification::Post(m_record, true, 0);
    // An answer without a usable id leaves no run to ask after, so the state doesn't move on to
    // pending.
    http.Answer(0, 202, R"({"id":-4})");
    EXPECT_EQ(RunVerification::GetState(), RunVerification::State::ePosting) << "no usable id";
}

TEST_F(RunVerificationTest, AnAnswerToAForgottenRunLandsNowhere)
{
    PostedAndTaken();
    RunVerification::Post(m_record, true, 20); // the next won campaign
    // Request 1 is the first run's question and request 0 its post, while the new run's post is
    // request 2. Taken at face value, these answers would give the new run a wrong rank, or have
    // it asked after under id 9.
    http.Answer(1, 200, R"({"state":"verified","rank":1,"count":2})");
    EXPECT_EQ(RunVerification::GetState(), RunVerification::State::ePosting);
    http.Answer(0, 202, R"({"id":9})"); // the first post's answer, very late
    EXPECT_EQ(RunVerification::GetState(), RunVerification::State::ePosting);
    EXPECT_EQ(RunVerification::BestRankText(), "");
}

TEST_F(RunVerificationTest, WithoutAClientNothingIsSentAndNothingBreaks)
{
    // http is unhooked but still there, so its empty list shows that nothing was sent. The state
    // stays at posting; a missing client doesn't lead to giving up within these 30 seconds.
    m_fresh.UseHttp(nullptr);
    RunVerification::Post(m_record, true, 0);
    TickUntil(0, 30);
    EXPECT_TRUE(http.m_requests.empty());
    EXPECT_EQ(RunVerification::GetState(), RunVerification::State::ePosting);
}
