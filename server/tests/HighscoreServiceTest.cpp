// The skirmora-highscore program over loopback, once per backend and with one and with two event
// loops: the game's requests, refusals, rate limits, request limits, time-outs, the connection
// bounds, the log and shutting down.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "CampaignLimits.h"
#include "RawConnection.h"
#include "ServiceProcess.h"
#include "TestDatabase.h"
#include "TestRequests.h"

namespace
{
// The backend and the --event-loops value.
using ServiceSetup = std::tuple<eBackend, int>;

// Each test gets a fresh database, and the services started through Start run on that one, so a
// test can stop a service and start another to see what was kept. The database is a member and the
// services are locals of the test body, so a service is gone before its database.
class HighscoreServiceTest : public ::testing::TestWithParam<ServiceSetup>
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        m_db = TestDatabase::Create(std::get<0>(GetParam()), whyNot);
        if (m_db) return;
        // Either macro returns from SetUp, and googletest then leaves the test body out. Without
        // the backend a test is skipped, unless the run demands the backends: then a missing one
        // is a failure.
        if (TestDatabase::IsRequired()) FAIL() << whyNot;
        GTEST_SKIP() << whyNot;
    }

    std::unique_ptr<ServiceProcess> Start(const std::vector<std::string>& a_args = {})
    {
        // The test's own arguments come last, and the service takes the last value of a repeated
        // option, so a test may override the loop count.
        std::vector<std::string> args = {"--event-loops", std::to_string(std::get<1>(GetParam()))};
        args.insert(args.end(), a_args.begin(), a_args.end());
        auto service = std::make_unique<ServiceProcess>(m_db->GetDatabase(), args);
        // EXPECT, because the ASSERT macros return without a value and this function has one to
        // return.
        EXPECT_TRUE(service->WaitUntilListening());
        return service;
    }

    std::unique_ptr<TestDatabase> m_db;
};

std::string SetupName(const ::testing::TestParamInfo<ServiceSetup>& a_info)
{
    // googletest allows only letters, digits and underscores in such names, so the parts are
    // joined without a dash: SqliteEventLoops2.
    const int loops = std::get<1>(a_info.param);
    return std::string(TestDatabase::NameOf(std::get<0>(a_info.param))) + "EventLoops" +
           std::to_string(loops);
}

const RunResult c_sample{60, 420, 3};
} // namespace

TEST_P(HighscoreServiceTest, AnswersTheGamesRequests)
{
    std::unique_ptr<ServiceProcess> service = Start();
    const int port = service->GetPort();

    // A query on the empty database gives rank 1 of 0: it tells where the result would stand and
    // stores nothing. The post then makes it 1 of 1, the 59-day campaign takes the lead as 1 of 2,
    // and asking for the sample again gives 2 of 2.
    TestAnswer first = Fetch(port, ScriptTarget(c_sample, false));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, AnswerText(1, 0));

    EXPECT_EQ(Fetch(port, ScriptTarget(c_sample, true)).body, AnswerText(1, 1));
    EXPECT_EQ(Fetch(port, ScriptTarget({59, 310, 0}, true)).body, AnswerText(1, 2));
    EXPECT_EQ(Fetch(port, ScriptTarget(c_sample, false)).body, AnswerText(2, 2));

    // Whatever a client asks of the encoding or a part, the answer is the whole plain text.
    const httplib::Headers asksForLess = {{"Range", "bytes=0-3"}, {"Accept-Encoding", "gzip, br"}};
    TestAnswer whole = Fetch(port, ScriptTarget(c_sample, false), asksForLess);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, AnswerText(2, 2));

    TestAnswer health = Fetch(port, HighscoreServer::c_healthPath);
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");
    EXPECT_EQ(Fetch(port, "/highscore2/other.php").status, 404);
}

TEST_P(HighscoreServiceTest, LetsPagesOfOtherOriginsAsk)
{
    std::unique_ptr<ServiceProcess> service = Start({"--queries-per-minute", "1"});
    const int port = service->GetPort();
    struct Case
    {
        const char* what;
        std::string request;
        const char* statusLine;
        bool open; // Access-Control-Allow-Origin: * expected
    };
    const std::string script = HighscoreServer::c_scriptPath;
    const std::string rank = ScriptTarget(c_sample, false);
    const std::string origin = "Origin: https://play.example\r\n";
    const std::string preflight = "OPTIONS " + script + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + origin +
                                  "Access-Control-Request-Method: GET\r\n\r\n";
    // The cases share one service and its rate limit, so their order and number matter. "a rank"
    // and "a refused query" take one query each; the health check, the preflights, the 404 and the
    // 405s take none. Another rank added here would make the burst below run out too early.
    std::vector<Case> cases = {
        {"a rank", Request(rank, origin), "HTTP/1.1 200", true},
        {"a refused query", Request(script + "?days=1", origin), "HTTP/1.1 400", true},
        {"the health check", Request("/healthz", origin), "HTTP/1.1 200", true},
        {"the preflight of the script", preflight, "HTTP/1.1 204", true},
        {"the preflight of the health check",
         "OPTIONS /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n" + origin + "\r\n", "HTTP/1.1 204", true},
        {"another path", Request("/other", origin), "HTTP/1.1 404", false},
        {"a preflight elsewhere", "OPTIONS /other HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 405",
         false},
        {"a POST", "POST " + script + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n",
         "HTTP/1.1 405", false},
    };
    // The burst is five queries and two went above; preflights must not have taken any. A refusal
    // for too many is readable by the page too.
    for (int i = 0; i < 3; ++i)
        cases.push_back({"a rank within the burst", Request(rank, origin), "HTTP/1.1 200", true});
    cases.push_back({"one rank too many", Request(rank, origin), "HTTP/1.1 429", true});
    for (const Case& c : cases)
    {
        RawConnection connection(port);
        ASSERT_TRUE(connection.Send(c.request)) << c.what;
        const std::string answer = connection.ReadAnswer();
        EXPECT_EQ(answer.rfind(c.statusLine, 0), 0u) << c.what << ": " << answer.substr(0, 40);
        // The line breaks on both sides make sure the header stands on a line of its own with * as
        // its whole value.
        const bool open = answer.find("\r\nAccess-Control-Allow-Origin: *\r\n") != std::string::npos;
        EXPECT_EQ(open, c.open) << c.what << ": " << answer;
        if (std::string(c.statusLine) == "HTTP/1.1 204")
        {
            EXPECT_NE(answer.find("\r\nAccess-Control-Allow-Methods: GET\r\n"), std::string::npos) << answer;
            EXPECT_EQ(answer.find(HighscoreServer::c_endMarker), std::string::npos) << answer;
        }
    }
}

TEST_P(HighscoreServiceTest, RefusesBadRequestsWithoutTheEndMarker)
{
    std::unique_ptr<ServiceProcess> service = Start();
    const int port = service->GetPort();
    const std::string script = HighscoreServer::c_scriptPath;
    const std::string goodHash = CheckValue::Of(c_sample);
    // Where a number is spelt oddly, the hash fits the odd spelling, so it cannot be the reason
    // for the refusal: 6e1, 420 and 3 hash as "6e14203", and %2D60 is hashed decoded, as
    // "-604203".
    const std::vector<std::string> targets = {
        script,
        script + "?days=60&kills=420&deaths=3",
        script + "?days=60&kills=420&deaths=3&hash=" + CheckValue::Of({60, 420, 4}) + "&postit=1",
        script + "?days=60&kills=420&deaths=3&hash=" + goodHash + "&postit=yes",
        script + "?days=60&kills=420&deaths=3&hash=" + goodHash + "&postit=1&days=61",
        script + "?days=60&kills=420&deaths=3&hash=" + goodHash + "&postit=1&player=me",
        script + "?days=6e1&kills=420&deaths=3&hash=" + CheckValue::Md5Hex("6e14203") + "&postit=1",
        script + "?days=%2D60&kills=420&deaths=3&hash=" + CheckValue::Md5Hex("-604203") + "&postit=1",
        ScriptTarget({CampaignLimits::c_minDays - 1, 420, 3}, true),
        ScriptTarget({60, CampaignLimits::c_minKills - 1, 0}, true),
        ScriptTarget({60, CampaignLimits::c_maxKills + 1, 0}, true),
    };
    for (const std::string& target : targets)
    {
        const TestAnswer answer = Fetch(port, target);
        EXPECT_EQ(answer.status, 400) << target;
        EXPECT_EQ(answer.body.find(HighscoreServer::c_endMarker), std::string::npos) << target;
        EXPECT_FALSE(answer.body.empty()) << target;
        EXPECT_LT(answer.body.size(), 64u) << target;
    }
    // A HEAD answer has no body to carry a rank in, and HEAD must not change anything.
    httplib::Client client("127.0.0.1", port);
    const httplib::Result head = client.Head(ScriptTarget(c_sample, true).c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 405);
    EXPECT_EQ(client.Head(ScriptTarget(c_sample, false).c_str())->status, 200);

    // One query checks the whole test: had one of the targets or the HEAD been stored, the count
    // would not be 0.
    EXPECT_EQ(Fetch(port, ScriptTarget(c_sample, false)).body, AnswerText(1, 0))
        << "a refused post was stored";
}

TEST_P(HighscoreServiceTest, RateLimitsEachClient)
{
    // One a minute: the burst of five passes, the next one is refused; posts and queries apart.
    std::unique_ptr<ServiceProcess> service = Start({"--posts-per-minute", "1", "--queries-per-minute", "1",
                                                     "--client-address-header", "X-Forwarded-For"});
    const int port = service->GetPort();
    const httplib::Headers alice = {{"X-Forwarded-For", "203.0.113.7, 10.0.0.1"}};
    const httplib::Headers bob = {{"X-Forwarded-For", "198.51.100.2"}};

    // The days run from 100 to 104, so these results all stand ahead of the 400-day one asked
    // about at the end.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Fetch(port, ScriptTarget({100 + i, 400, 0}, true), alice).status, 200) << i;
    const TestAnswer limited = Fetch(port, ScriptTarget({200, 400, 0}, true), alice);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body.find(HighscoreServer::c_endMarker), std::string::npos);

    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Fetch(port, ScriptTarget(c_sample, false), alice).status, 200) << i;
    EXPECT_EQ(Fetch(port, ScriptTarget(c_sample, false), alice).status, 429);

    EXPECT_EQ(Fetch(port, ScriptTarget({300, 400, 0}, true), bob).status, 200)
        << "another client, its own bucket";
    // Stored are alice's five posts and bob's one, all with fewer days than 400, hence rank 7 of
    // 6. Had the refused 200-day post gone in, it would be 8 of 7.
    EXPECT_EQ(Fetch(port, ScriptTarget({400, 400, 0}, false), bob).body, AnswerText(7, 6))
        << "the refused post was stored";
}

TEST_P(HighscoreServiceTest, CountsTheClientTheTrustedProxiesAppended)
{
    // Whatever a client writes into the header itself comes before what the proxies append: a
    // client that forges a new first entry every time is still the same client.
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        std::string appended; // what the trusted proxies append after the forged entry
        std::string other;    // another client, through the same proxies
    };
    const std::vector<Case> cases = {
        {"one proxy", {}, "203.0.113.7", "198.51.100.2"},
        {"two proxies", {"--trusted-proxy-hops", "2"}, "203.0.113.7, 10.0.0.1", "198.51.100.2, 10.0.0.1"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = {"--queries-per-minute", "1", "--client-address-header",
                                         "X-Forwarded-For"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // A new service per case starts with unused limits; the one before is ended when its
        // pointer goes out of scope.
        std::unique_ptr<ServiceProcess> service = Start(args);
        const int port = service->GetPort();
        const auto forged = [&](int a_i, const std::string& a_appended) {
            return httplib::Headers{
                {"X-Forwarded-For", "192.0.2." + std::to_string(a_i) + ", " + a_appended}};
        };
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(Fetch(port, ScriptTarget(c_sample, false), forged(i, c.appended)).status, 200)
                << c.what << i;
        EXPECT_EQ(Fetch(port, ScriptTarget(c_sample, false), forged(99, c.appended)).status, 429)
            << c.what << ": a forged first entry made a new client";
        EXPECT_EQ(Fetch(port, ScriptTarget(c_sample, false), forged(99, c.other)).status, 200)
            << c.what << ": another client, its own bucket";
    }
}

TEST_P(HighscoreServiceTest, LogsRefusalsSummedUpPerClient)
{
    constexpr int c_refused = 100;
    std::unique_ptr<ServiceProcess> service = Start({"--queries-per-minute", "1", "--refusal-log-ms", "200"});
    httplib::Client client("127.0.0.1", service->GetPort());
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Fetch(client, ScriptTarget(c_sample, false)).status, 200) << i;
    for (int i = 0; i < c_refused; ++i)
        ASSERT_EQ(Fetch(client, ScriptTarget(c_sample, false)).status, 429) << i;
    ASSERT_TRUE(service->WaitForLogLine(" 429 limited refused "));
    // Every refusal is in a summary, one line per interval, and the client is no address.
    long long counted = 0;
    int lines = 0;
    std::set<std::string> clients;
    const auto sum = [&]
    {
        // The whole log is read again on each call, so the sums start over. The set of clients may
        // stay, as a name found twice is kept once.
        counted = 0;
        lines = 0;
        for (const std::string& line : service->GetLogLines())
        {
            if (line.find(" 429 ") == std::string::npos) continue;
            ++lines;
            EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
            const std::string::size_type at = line.find(" refused ");
            // A failed ASSERT leaves only this lambda, not the test; it is needed because the next
            // line counts from the position found.
            ASSERT_NE(at, std::string::npos) << "a refusal logged alone: " << line;
            // Nine is the length of " refused " with its blanks, so stoll starts at the count and
            // stops after its last digit.
            counted += std::stoll(line.substr(at + 9));
            clients.insert(line.substr(line.rfind(' ') + 1));
        }
    };
    const auto giveUp = std::chrono::steady_clock::now() + ServiceProcess::c_patience;
    for (sum(); counted < c_refused && std::chrono::steady_clock::now() < giveUp; sum())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(counted, c_refused);
    // Summed up, a line comes about every 200 ms, so the 100 refusals should take only a few. One
    // line per refusal would give 100.
    EXPECT_LT(lines, 20) << "not summed up";
    EXPECT_EQ(clients.size(), 1u) << "one client, one pseudonym";
}

TEST_P(HighscoreServiceTest, BoundsRequestSizes)
{
    std::unique_ptr<ServiceProcess> service = Start();
    const int port = service->GetPort();
    struct Case
    {
        const char* what;
        std::string request;
        const char* statusLine; // nullptr: the connection is closed without an answer
    };
    const std::string longHeaders = []
    {
        std::string headers;
        // Twenty lines of 1014 or 1015 bytes make 20290 bytes in all: no single line is huge, the
        // sum is.
        for (int i = 0; i < 20; ++i)
            headers += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'x') + "\r\n";
        return headers;
    }();
    const std::vector<Case> cases = {
        {"a long request line", Request("/healthz?" + std::string(9000, 'a')), "HTTP/1.1 414"},
        {"too many header bytes", Request("/healthz", longHeaders), "HTTP/1.1 400"},
        {"a body on a GET", Request("/healthz", "Content-Length: 5000\r\n") + std::string(5000, 'b'),
         "HTTP/1.1 413"},
        {"a request line past every bound", Request("/healthz?" + std::string(40000, 'a')), "HTTP/1.1 414"},
    };
    for (const Case& c : cases)
    {
        RawConnection connection(port);
        ASSERT_TRUE(connection.IsConnected());
        // The result is not checked: the service may refuse and close before it has taken the
        // whole request, and a failed send is then no error.
        connection.Send(c.request);
        bool timedOut = false;
        const std::string answer = connection.ReadToClose(timedOut);
        EXPECT_FALSE(timedOut) << c.what << ": the service kept the connection open";
        if (c.statusLine)
            EXPECT_EQ(answer.rfind(c.statusLine, 0), 0u) << c.what << ": " << answer.substr(0, 40);
        else
            EXPECT_EQ(answer.find("HTTP/1.1 200"), std::string::npos) << c.what;
    }
    EXPECT_EQ(Fetch(port, "/healthz").status, 200) << "the service survived";
}

TEST_P(HighscoreServiceTest, ClosesSilentAndTricklingConnections)
{
    std::unique_ptr<ServiceProcess> service = Start({"--read-timeout-ms", "200"});
    const int port = service->GetPort();
    // One client sends nothing at all, the other stops in the middle of a header; both have to be
    // cut off by the 200 ms read timeout.
    for (const std::string& partial : {std::string(), std::string("GET /healthz HTTP/1.1\r\nHost: 12")})
    {
        RawConnection connection(port);
        ASSERT_TRUE(connection.IsConnected());
        if (!partial.empty()) connection.Send(partial);
        bool timedOut = false;
        const std::string answer = connection.ReadToClose(timedOut);
        EXPECT_FALSE(timedOut) << '"' << partial << "\": still open";
        // Whether an error answer comes before the close is left open; only a success would be
        // wrong.
        EXPECT_EQ(answer.find("200"), std::string::npos);
    }
}

TEST_P(HighscoreServiceTest, IdleConnectionsMakeWayForWaitingOnes)
{
    // Room for one connection, kept for ten minutes: a second client is served only if the idle
    // first connection makes way.
    std::unique_ptr<ServiceProcess> service = Start({"--max-connections", "1", "--keep-alive-ms", "600000"});
    const int port = service->GetPort();
    RawConnection idle(port);
    ASSERT_TRUE(idle.Send(Request("/healthz")));
    // Reading the answer to its end makes the first connection idle; in the middle of a request it
    // would not be one that makes way.
    ASSERT_NE(idle.ReadAnswer().find("200 OK"), std::string::npos);

    RawConnection second(port);
    ASSERT_TRUE(second.Send(Request("/healthz", "Connection: close\r\n")));
    bool timedOut = false;
    const std::string answer = second.ReadToClose(timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    // An empty text without a time-out means the service closed the connection and sent nothing
    // more on it.
    EXPECT_EQ(idle.ReadToClose(timedOut), "");
    EXPECT_FALSE(timedOut) << "the idle connection was kept";
}

TEST_P(HighscoreServiceTest, ShedsConnectionsBeyondTheClientsShare)
{
    // The read timeout is set to a minute so that the silent holder is not closed during the test.
    // That would free its place, and the second connection would be served instead of shed.
    std::unique_ptr<ServiceProcess> service =
        Start({"--connections-per-client", "1", "--read-timeout-ms", "60000"});
    const int port = service->GetPort();
    RawConnection holder(port); // the address's one connection, waiting to send its request
    ASSERT_TRUE(holder.IsConnected());

    RawConnection shed(port);
    ASSERT_TRUE(shed.IsConnected());
    bool timedOut = false;
    const std::string answer = shed.ReadToClose(timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;

    ASSERT_TRUE(holder.Send(Request("/healthz", "Connection: close\r\n")));
    EXPECT_EQ(holder.ReadToClose(timedOut).rfind("HTTP/1.1 200", 0), 0u)
        << "the held connection is still served";
}

TEST_P(HighscoreServiceTest, LogsOneLinePerRequestWithoutAddressOrQuery)
{
    std::unique_ptr<ServiceProcess> service = Start();
    const int port = service->GetPort();
    const std::string post = ScriptTarget(c_sample, true);
    EXPECT_EQ(Fetch(port, post).status, 200);
    EXPECT_EQ(Fetch(port, ScriptTarget(c_sample, false)).status, 200);
    EXPECT_EQ(Fetch(port, ScriptTarget({10, 420, 3}, true)).status, 400);
    EXPECT_EQ(Fetch(port, "/secret-path-of-a-client?token=abc").status, 404);
    EXPECT_EQ(Fetch(port, HighscoreServer::c_healthPath).status, 200);
    // A line may be written after its answer was sent, so the log is read only once five lines
    // with a duration are there.
    ASSERT_TRUE(service->WaitForLineCount(" ms", 5));

    std::vector<std::string> requestLines;
    for (const std::string& line : service->GetLogLines())
        if (line.find("listening on") == std::string::npos) requestLines.push_back(line);
    ASSERT_EQ(requestLines.size(), 5u);
    // Five kinds for five requests, and each is wanted exactly once, so no request is logged twice
    // or under another's kind.
    for (const char* kind : {" 200 post ", " 200 rank ", " 400 refused ", " - 404 - ", " 200 health "})
    {
        int found = 0;
        for (const std::string& line : requestLines)
            found += line.find(kind) != std::string::npos;
        EXPECT_EQ(found, 1) << kind;
    }
    for (const std::string& line : requestLines)
    {
        // The unknown path and its token are text the client chose, and days, ? and the hash would
        // come from a query; none of it may reach the log.
        for (const std::string& secret :
             {std::string("127.0.0.1"), std::string("days"), CheckValue::Of(c_sample), std::string("secret"),
              std::string("token"), std::string("?")})
            EXPECT_EQ(line.find(secret), std::string::npos) << "\"" << secret << "\" in: " << line;
    }
}

TEST_P(HighscoreServiceTest, StopsCleanlyOnSigterm)
{
    std::unique_ptr<ServiceProcess> service = Start();
    ASSERT_EQ(Fetch(service->GetPort(), ScriptTarget(c_sample, true)).status, 200);
    // A kept-alive connection must not hold the shutdown up.
    RawConnection idle(service->GetPort());
    ASSERT_TRUE(idle.Send(Request("/healthz")));
    ASSERT_NE(idle.ReadAnswer().find("200 OK"), std::string::npos);

    service->Signal(SIGTERM);
    // A fatal failure inside the helper returns only from the helper; the macro ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(service->ExpectStoppedCleanly());

    // A second service on the same database sees the post, so it was stored before the first one
    // ended.
    std::unique_ptr<ServiceProcess> again = Start();
    EXPECT_EQ(Fetch(again->GetPort(), ScriptTarget(c_sample, false)).body, AnswerText(1, 1));
}

INSTANTIATE_TEST_SUITE_P(Setups, HighscoreServiceTest,
                         ::testing::Combine(::testing::Values(eBackend::eSqlite, eBackend::ePostgres),
                                            ::testing::Values(1, 2)),
                         SetupName);

TEST(HighscoreProgramTest, CommandLine)
{
    std::string output;
    EXPECT_EQ(ServiceProcess::RunToEnd({"--help"}, output), 0);
    for (const char* option : {"--listen", "--db", "--workers", "--posts-per-minute", "--queries-per-minute"})
        EXPECT_NE(output.find(option), std::string::npos) << option;

    using Args = std::vector<std::string>;
    // The listen addresses without a colon, without a port or with a port above 65535 are refused
    // by ParseListen, the 0 workers and the unknown option by CLI11. The mysql URL comes with a
    // good listen address, so that only the database can be at fault.
    const std::vector<Args> refused = {
        Args{"--listen", "8642"},       Args{"--listen", "127.0.0.1:99999"},
        Args{"--listen", "127.0.0.1:"}, Args{"--db", "mysql://hs@127.0.0.1/hs", "--listen", "127.0.0.1:0"},
        Args{"--workers", "0"},         Args{"--no-such-option"},
    };

    for (const std::vector<std::string>& args : refused)
    {
        output.clear();
        EXPECT_NE(ServiceProcess::RunToEnd(args, output), 0)
            << args[0] << " " << (args.size() > 1 ? args[1] : "");
    }
}

TEST(HighscoreProgramTest, RefusesATakenPort)
{
    std::string whyNot;
    std::unique_ptr<TestDatabase> db = TestDatabase::Create(eBackend::eSqlite, whyNot);
    ASSERT_TRUE(db) << whyNot;
    ServiceProcess first(db->GetDatabase());
    ASSERT_TRUE(first.WaitUntilListening());
    std::string output;
    // A database file of its own leaves the port as the only thing the two services compete for,
    // so the exit code 1 comes from the failed Bind.
    EXPECT_EQ(ServiceProcess::RunToEnd({"--listen", "127.0.0.1:" + std::to_string(first.GetPort()), "--db",
                                        "sqlite:" + db->GetFolder() + "/other.db"},
                                       output),
              1);
    EXPECT_NE(output.find("cannot listen"), std::string::npos) << output;
}
