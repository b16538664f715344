// Posted run records: the body they come in, the store's queue and its verifiers, the answers
// about them and the page of the best. The queue's mechanics are shown with a stand-in checker
// (a shell script); RunCheckTest replays real records with the game's own checker.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "BackendTest.h"
#include "HighscoreServer.h"
#include "HttpHead.h"
#include "PostgresFixture.h"
#include "PostgresResultStore.h"
#include "RawConnection.h"
#include "RunCheckProcess.h"
#include "ServiceProcess.h"
#include "SqliteResultStore.h"
#include "TestDatabase.h"
#include "TestRequests.h"

namespace
{
// "won:D,K,X" is verified with those numbers, "slow:S:D,K,X" after S seconds, "hang" never
// answers, "crash" dies of a signal, anything else is a damaged record.
const char* const c_fakeChecker = R"(#!/bin/sh
record=$(cat)
case "$record" in
slow:*) rest=${record#slow:}; sleep "${rest%%:*}"; record="${rest#*:}" ;;
esac
case "$record" in
won:*) set -- $(echo "${record#won:}" | tr ',' ' ')
  echo "{\"state\":\"verified\",\"days\":$1,\"kills\":$2,\"deaths\":$3,\"frames\":9,\"rulesVersion\":\"r\"}" ;;
hang) sleep 60 ;;
crash) kill -SEGV $$ ;;
*) echo '{"state":"refused","reason":"damaged record"}' ;;
esac
)";

std::string WriteFakeChecker(const std::string& a_folder)
{
    const std::string path = a_folder + "/fake-run-check";
    std::ofstream(path) << c_fakeChecker;
    chmod(path.c_str(), 0755);
    return path;
}

std::string Won(int a_days, int a_kills, int a_deaths)
{
    return "won:" + std::to_string(a_days) + "," + std::to_string(a_kills) + "," + std::to_string(a_deaths);
}

long long PostRun(int a_port, const std::string& a_record)
{
    return PostRunRecord(a_port, a_record);
}

nlohmann::json RunState(int a_port, long long a_id)
{
    return RunStateOf(a_port, a_id);
}

nlohmann::json DecidedState(int a_port, long long a_id)
{
    return DecidedRunState(a_port, a_id, ServiceProcess::c_patience);
}

class RunServiceTest : public BackendTest
{
protected:
    std::unique_ptr<ServiceProcess> Start(const std::vector<std::string>& a_extra = {})
    {
        std::vector<std::string> args = {"--run-check",         WriteFakeChecker(m_db->GetFolder()),
                                         "--check-max-seconds", "1",
                                         "--verifiers",         "2",
                                         "--verify-in-process"};
        args.insert(args.end(), a_extra.begin(), a_extra.end());
        auto service = std::make_unique<ServiceProcess>(m_db->GetDatabase(), args);
        EXPECT_TRUE(service->WaitUntilListening());
        return service;
    }
};
} // namespace

TEST(RunBodyTest, OnlyAPostedRunCarriesABodyAndItsLengthComesFirst)
{
    struct Case
    {
        const char* what;
        std::string head;
        int refusal;
        std::size_t body;
    };
    const std::string post = "POST /highscore2/runs HTTP/1.1\r\nHost: a\r\n";
    const Case cases[] = {
        {"a run with its length", post + "Content-Length: 1234\r\n\r\n", 0, 1234},
        {"the largest run", post + "Content-Length: 1048576\r\n\r\n", 0, 1048576},
        {"one byte more", post + "Content-Length: 1048577\r\n\r\n", 413, 0},
        {"a length past any integer", post + "Content-Length: 99999999999999999999999\r\n\r\n", 413, 0},
        {"no length", post + "\r\n", 411, 0},
        {"chunked", post + "Transfer-Encoding: chunked\r\n\r\n", 411, 0},
        {"chunked and a length", post + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n", 400, 0},
        {"two lengths", post + "Content-Length: 5\r\nContent-Length: 5\r\n\r\n", 400, 0},
        {"an empty post", post + "Content-Length: 0\r\n\r\n", 0, 0},
        {"a body elsewhere",
         "POST /highscore2/highscore_qrv.php HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\n", 413, 0},
        {"a GET with a body", "GET /highscore2/runs HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\n", 413,
         0},
    };
    for (const Case& c : cases)
    {
        HttpHead head;
        EXPECT_EQ(head.Parse(c.head, &HighscoreServer::TakesBody), c.refusal) << c.what;
        if (c.refusal == 0)
        {
            EXPECT_EQ(head.GetBodyLength(), c.body) << c.what;
        }
    }
}

TEST_P(RunServiceTest, PostedRunsAreVerifiedOnceAndRankedAmongTheVerified)
{
    std::unique_ptr<ServiceProcess> service = Start();
    const int port = service->GetPort();
    const long long second = PostRun(port, Won(60, 400, 3));
    const long long best = PostRun(port, Won(50, 400, 3));
    const long long forged = PostRun(port, "a record edited by hand");
    const long long crashed = PostRun(port, "crash");
    ASSERT_GT(second, 0);
    ASSERT_GT(best, 0);
    // The same bytes again are the same run, not a second one.
    EXPECT_EQ(PostRun(port, Won(50, 400, 3)), best);
    EXPECT_EQ(std::set<long long>({second, best, forged, crashed}).size(), 4u);

    // Ranks once both are in.
    for (const long long id : {second, best, forged, crashed})
        EXPECT_TRUE(DecidedState(port, id).is_object()) << id;
    EXPECT_EQ(
        RunState(port, second),
        nlohmann::json(
            {{"state", "verified"}, {"days", 60}, {"kills", 400}, {"deaths", 3}, {"rank", 2}, {"count", 2}}));
    EXPECT_EQ(
        RunState(port, best),
        nlohmann::json(
            {{"state", "verified"}, {"days", 50}, {"kills", 400}, {"deaths", 3}, {"rank", 1}, {"count", 2}}));
    EXPECT_EQ(RunState(port, forged), nlohmann::json({{"state", "refused"}, {"reason", "damaged record"}}));
    EXPECT_EQ(RunState(port, crashed),
              nlohmann::json({{"state", "refused"}, {"reason", "over the memory budget"}}));
    EXPECT_EQ(Fetch(port, "/highscore2/runs/" + std::to_string(crashed + 1000)).status, 404);
    EXPECT_EQ(Fetch(port, "/highscore2/runs/" + std::to_string(best) + "/record").body, Won(50, 400, 3));
    EXPECT_EQ(Fetch(port, "/highscore2/runs/0").status, 404);
    EXPECT_EQ(Fetch(port, "/highscore2/runs/01").status, 404);
    EXPECT_EQ(Fetch(port, "/highscore2/runs/1x").status, 404);

    // The page lists the verified runs best first, each with its replay link, and nothing else.
    const TestAnswer top = Fetch(port, HighscoreServer::c_topPath);
    EXPECT_EQ(top.status, 200);
    const std::string link = "href=\"/?replay=/highscore2/runs/";
    const std::string::size_type first = top.body.find(link + std::to_string(best) + "/record\"");
    const std::string::size_type then = top.body.find(link + std::to_string(second) + "/record\"");
    EXPECT_NE(first, std::string::npos) << top.body;
    EXPECT_NE(then, std::string::npos) << top.body;
    EXPECT_LT(first, then);
    EXPECT_EQ(top.body.find("/runs/" + std::to_string(forged) + "/"), std::string::npos);
    EXPECT_NE(top.body.find("<td>50</td><td>400</td><td>3</td>"), std::string::npos);
    service->Signal(SIGTERM);
    service->ExpectStoppedCleanly();
}

TEST_P(RunServiceTest, AReplayPastItsWallTimeIsKilledAndRefused)
{
    std::unique_ptr<ServiceProcess> service = Start();
    const long long id = PostRun(service->GetPort(), "hang");
    ASSERT_GT(id, 0);
    EXPECT_EQ(DecidedState(service->GetPort(), id),
              nlohmann::json({{"state", "refused"}, {"reason", "over the time budget"}}));
}

TEST_P(RunServiceTest, TheTopPageLinksToTheConfiguredGameAndEscapesIt)
{
    std::unique_ptr<ServiceProcess> service =
        Start({"--game-url", "https://play.example/?x=\"<b>", "--public-url", "https://hs.example"});
    const long long id = PostRun(service->GetPort(), Won(70, 400, 0));
    ASSERT_EQ(DecidedState(service->GetPort(), id)["state"], "verified");
    const std::string page = Fetch(service->GetPort(), HighscoreServer::c_topPath).body;
    EXPECT_NE(
        page.find(
            "href=\"https://play.example/?x=&quot;&lt;b&gt;?replay=https://hs.example/highscore2/runs/" +
            std::to_string(id) + "/record\""),
        std::string::npos)
        << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST_P(RunServiceTest, RunAnswersCarryTheirHeadersAndRefuseOtherMethods)
{
    std::unique_ptr<ServiceProcess> service = Start();
    const int port = service->GetPort();
    const long long id = PostRun(port, Won(80, 400, 1));
    ASSERT_GT(id, 0);
    struct Case
    {
        const char* what;
        std::string request;
        const char* expected; // in the answer
    };
    const std::string runs = HighscoreServer::c_runsPath;
    const Case cases[] = {
        {"a run's state for any origin", Request(runs + "/" + std::to_string(id)),
         "Access-Control-Allow-Origin: *"},
        {"its record", Request(runs + "/" + std::to_string(id) + "/record"),
         "Content-Type: application/octet-stream"},
        {"a preflight of a post", "OPTIONS " + runs + " HTTP/1.1\r\nHost: a\r\nOrigin: http://b\r\n\r\n",
         "Access-Control-Allow-Headers: Content-Type"},
        {"a GET of the posting path", Request(runs), "Allow: POST"},
        {"a post to a run", "POST " + runs + "/1 HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n",
         "Allow: GET, HEAD"},
        {"a chunked post", "POST " + runs + " HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
         "HTTP/1.1 411"},
        {"a post over the cap, unread",
         "POST " + runs + " HTTP/1.1\r\nHost: a\r\nContent-Length: 2000000\r\n\r\n", "HTTP/1.1 413"},
        {"an empty post", "POST " + runs + " HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n",
         "HTTP/1.1 400"},
    };
    for (const Case& c : cases)
    {
        RawConnection connection(port);
        ASSERT_TRUE(connection.Send(c.request)) << c.what;
        EXPECT_NE(connection.ReadAnswer().find(c.expected), std::string::npos) << c.what;
    }
    // A body, then the next request on the same connection: both answered in order.
    RawConnection connection(port);
    const std::string record = Won(90, 400, 2);
    ASSERT_TRUE(connection.Send("POST " + runs +
                                " HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(record.size()) +
                                "\r\n\r\n" + record + Request(runs + "/" + std::to_string(id) + "/record")));
    const std::vector<std::string> answers = connection.ReadAnswers(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_NE(answers[0].find("HTTP/1.1 202"), std::string::npos);
    EXPECT_NE(answers[1].find(Won(80, 400, 1)), std::string::npos);
}

TEST_P(RunServiceTest, ABodyThatTricklesInIsCutOffAtTheRequestDeadline)
{
    std::unique_ptr<ServiceProcess> service =
        Start({"--read-timeout-ms", "300", "--request-deadline-ms", "600"});
    RawConnection connection(service->GetPort());
    const std::string record = Won(50, 400, 3);
    ASSERT_TRUE(connection.Send("POST /highscore2/runs HTTP/1.1\r\nHost: a\r\nContent-Length: " +
                                std::to_string(record.size()) + "\r\n\r\n"));
    // A byte well within the read timeout each time, but the whole far past the deadline.
    bool sent = true;
    for (std::size_t i = 0; i + 1 < record.size() && sent; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sent = connection.Send(record.substr(i, 1));
    }
    bool timedOut = false;
    EXPECT_EQ(connection.ReadToClose(timedOut), "");
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(RunState(service->GetPort(), 1), nlohmann::json());
}

SKIRMORA_FOR_EACH_BACKEND(RunServiceTest);

TEST(RunQueueSqliteTest, PendingRunsAreTakenAgainAfterARestart)
{
    std::string whyNot;
    std::unique_ptr<TestDatabase> db = TestDatabase::Create(eBackend::eSqlite, whyNot);
    ASSERT_TRUE(db) << whyNot;
    const std::string checker = WriteFakeChecker(db->GetFolder());
    long long id = 0;
    {
        ServiceProcess idle(db->GetDatabase(), {"--run-check", checker, "--verifiers", "0"});
        ASSERT_TRUE(idle.WaitUntilListening());
        id = PostRun(idle.GetPort(), Won(55, 400, 3));
        ASSERT_GT(id, 0);
        EXPECT_EQ(RunState(idle.GetPort(), id), nlohmann::json({{"state", "pending"}}));
        idle.Signal(SIGTERM);
        idle.ExpectStoppedCleanly();
    }
    ServiceProcess verifying(db->GetDatabase(), {"--run-check", checker});
    ASSERT_TRUE(verifying.WaitUntilListening());
    EXPECT_EQ(DecidedState(verifying.GetPort(), id)["state"], "verified");
}

TEST(RunQueueSqliteTest, AJobGivenBackIsTakenAgainAndNoHeldOneTwice)
{
    std::string whyNot;
    std::unique_ptr<TestDatabase> db = TestDatabase::Create(eBackend::eSqlite, whyNot);
    ASSERT_TRUE(db) << whyNot;
    std::unique_ptr<SqliteResultStore> store = SqliteResultStore::Open(db->GetFolder() + "/runs.db");
    ASSERT_TRUE(store);
    const std::optional<std::int64_t> first = store->PostRun(Won(50, 400, 3));
    const std::optional<std::int64_t> second = store->PostRun(Won(60, 400, 3));
    ASSERT_TRUE(first && second);
    const std::optional<RunJob> a = store->TakeRunJob("", 0);
    const std::optional<RunJob> b = store->TakeRunJob("", 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->m_id, *first);
    EXPECT_EQ(b->m_id, *second);
    EXPECT_FALSE(store->TakeRunJob("", 0)) << "both are held";
    store->ReleaseRunJob(*a, "");
    const std::optional<RunJob> again = store->TakeRunJob("", 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->m_id, *first);
    EXPECT_EQ(again->m_record, Won(50, 400, 3));
    EXPECT_FALSE(store->TakeRunJob("", 0)) << "the second is still held";
    EXPECT_TRUE(store->FinishRunJob(*b, "", RunVerdict::Refused(RunVerdict::c_damaged)));
    EXPECT_FALSE(store->FinishRunJob(*b, "", RunVerdict::Refused(RunVerdict::c_damaged)))
        << "decided already";
    std::optional<StoredRun> run;
    ASSERT_TRUE(store->GetRun(*second, run));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->m_state, "refused");
    EXPECT_EQ(run->m_reason, "damaged record");
}

TEST(RunCheckProcessTest, AMissingCheckerLeavesTheRunUndecided)
{
    VerifierConfig config;
    config.m_runCheck = "/nonexistent/skirmora-run-check";
    EXPECT_FALSE(RunCheckProcess::Check(config, "won:50,400,3").has_value());
}

TEST(RunVerdictTest, OnlyTheCheckersOwnAnswersAreTaken)
{
    struct Case
    {
        const char* line;
        bool verified;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"state":"verified","days":50,"kills":400,"deaths":3,"frames":1,"rulesVersion":"r"})", true, ""},
        {R"({"state":"verified","days":50,"kills":400})", false, "damaged record"},
        {R"({"state":"verified","days":50,"kills":400,"deaths":-1})", false, "damaged record"},
        {R"({"state":"verified","days":50,"kills":4000000,"deaths":1})", false, "damaged record"},
        {R"({"state":"refused","reason":"another rules version"})", false, "another rules version"},
        {R"({"state":"refused","reason":"the result is not the record's","days":1,"kills":2,"deaths":3})",
         false, "the result is not the record's"},
        {R"({"state":"refused","reason":"<script>"})", false, "damaged record"},
        {R"({"state":"maybe"})", false, "damaged record"},
        {"not json", false, "damaged record"},
        {"", false, "damaged record"},
    };
    for (const Case& c : cases)
    {
        const RunVerdict verdict = RunVerdict::FromCheckerLine(c.line);
        EXPECT_EQ(verdict.m_verified, c.verified) << c.line;
        EXPECT_EQ(verdict.m_reason, c.reason) << c.line;
    }
}

namespace
{
class RunQueuePostgresTest : public PostgresFixture
{
};
} // namespace

TEST_F(RunQueuePostgresTest, AJobIsHeldUnderItsLeaseAndWrittenOnlyByItsHolder)
{
    std::unique_ptr<PostgresResultStore> first = PostgresResultStore::Open(m_db->GetDatabase(), 2, 60000);
    std::unique_ptr<PostgresResultStore> second = PostgresResultStore::Open(m_db->GetDatabase(), 2, 60000);
    ASSERT_TRUE(first && second);
    const std::optional<std::int64_t> id = first->PostRun(Won(50, 400, 3));
    ASSERT_TRUE(id);
    EXPECT_EQ(second->PostRun(Won(50, 400, 3)), id);

    std::optional<RunJob> taken = first->TakeRunJob("a", 1);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->m_id, *id);
    EXPECT_EQ(taken->m_record, Won(50, 400, 3));
    EXPECT_FALSE(second->TakeRunJob("b", 1)) << "held by a";

    RunVerdict verdict;
    verdict.m_verified = verdict.m_known = true;
    verdict.m_result = RunResult(50, 400, 3);
    EXPECT_FALSE(second->FinishRunJob(*taken, "b", verdict)) << "not b's";

    // a's lease runs out on the database's clock: b may take it then.
    std::optional<RunJob> again;
    const auto until = std::chrono::steady_clock::now() + ServiceProcess::c_patience;
    while (!again && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        again = second->TakeRunJob("b", 60);
    }
    ASSERT_TRUE(again);
    EXPECT_EQ(again->m_attempts, 2);
    EXPECT_FALSE(first->FinishRunJob(*taken, "a", verdict)) << "a's lease ran out";
    EXPECT_TRUE(second->FinishRunJob(*again, "b", verdict));
    EXPECT_FALSE(second->FinishRunJob(*again, "b", verdict)) << "decided already";

    std::optional<StoredRun> run;
    ASSERT_TRUE(first->GetRun(*id, run));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->m_state, "verified");
    EXPECT_EQ(run->m_rank, 1);
    EXPECT_EQ(run->m_count, 1);
    EXPECT_FALSE(first->TakeRunJob("a", 60));
}

TEST_F(RunQueuePostgresTest, AVerifierKilledMidJobLosesNoneAndNoneIsVerifiedTwice)
{
    const std::string checker = WriteFakeChecker(m_db->GetFolder());
    std::unique_ptr<ServiceProcess> services[2] = {std::make_unique<ServiceProcess>(m_db->GetDatabase()),
                                                   std::make_unique<ServiceProcess>(m_db->GetDatabase())};
    for (auto& service : services)
        ASSERT_TRUE(service->WaitUntilListening());
    const auto verifier = [&]
    {
        return std::make_unique<ServiceProcess>(
            ServiceProcess::eAnyProgram,
            std::vector<std::string>{SKIRMORA_VERIFIER_BINARY, "--database", m_db->GetDatabase(),
                                     "--run-check", checker, "--jobs", "2", "--max-seconds", "1",
                                     "--lease-seconds", "2", "--poll-ms", "20"});
    };
    std::unique_ptr<ServiceProcess> verifiers[3] = {verifier(), verifier(), verifier()};
    for (auto& process : verifiers)
        ASSERT_TRUE(process->WaitForLogLine("skirmora-verifier: verifying"));

    constexpr int c_runs = 24;
    std::map<long long, int> days; // of each posted run, by id
    for (int i = 0; i < c_runs; ++i)
    {
        // Each replay takes a while, so the kill below finds its verifier busy.
        const long long id = PostRun(services[i % 2]->GetPort(), "slow:0.3:" + Won(50 + i, 400, 0));
        ASSERT_GT(id, 0);
        days[id] = 50 + i;
    }
    ASSERT_TRUE(verifiers[0]->WaitForLogLine("verifier: taken run "));
    verifiers[0]->Signal(SIGKILL);

    for (const auto& entry : days)
        EXPECT_TRUE(DecidedState(services[0]->GetPort(), entry.first).is_object()) << entry.first;
    for (const auto& [id, runDays] : days)
    {
        const nlohmann::json state = RunState(services[id % 2]->GetPort(), id);
        EXPECT_EQ(state["state"], "verified") << id;
        EXPECT_EQ(state["days"], runDays) << id;
        EXPECT_EQ(state["rank"], runDays - 49) << id;
        EXPECT_EQ(state["count"], c_runs) << id;
    }
    // No verdict written twice (the killed one may not have logged its last ones).
    std::map<long long, int> written;
    for (auto& process : verifiers)
        CountWrittenVerdicts(process->GetLogLines(), written);
    for (const auto& [id, times] : written)
        EXPECT_EQ(times, 1) << id;
    EXPECT_GE(written.size(), static_cast<std::size_t>(c_runs) - 2);
}
