// The connections of skirmora-highscore (its event loops) over loopback, once per backend: requests
// pipelined and in pieces, head limits, time-outs of idle and half-sent connections, many
// connections per loop and stopping with connections open.
#include <gtest/gtest.h>

#include <netinet/tcp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

#include "BackendTest.h"
#include "RawConnection.h"
#include "ServiceProcess.h"
#include "TestRequests.h"

namespace
{
class HttpConnectionTest : public BackendTest
{
protected:
    // Two loops, so that connections share a loop and the hand-out between loops is used.
    std::unique_ptr<ServiceProcess> Start(const std::vector<std::string>& a_args = {})
    {
        std::vector<std::string> args = {"--event-loops", "2"};
        args.insert(args.end(), a_args.begin(), a_args.end());
        auto service = std::make_unique<ServiceProcess>(m_db->GetDatabase(), args);
        EXPECT_TRUE(service->WaitUntilListening());
        return service;
    }
};

const RunResult c_sample{60, 420, 3};
const RunResult c_worse{61, 420, 3};

std::string BodyOf(const std::string& a_answer)
{
    const std::string::size_type end = a_answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : a_answer.substr(end + 4);
}

// A head of exactly a_bytes bytes, padded with filler headers.
std::string HeadOfSize(std::size_t a_bytes)
{
    const std::string bare = Request("/healthz");
    std::string filler;
    std::size_t missing = a_bytes - bare.size();
    for (int i = 0; missing > 0; ++i)
    {
        const std::string name = "X-Filler-" + std::to_string(i) + ": ";
        const std::size_t value = std::min<std::size_t>(1000, missing - name.size() - 2);
        filler += name + std::string(value, 'x') + "\r\n";
        missing -= name.size() + value + 2;
    }
    return Request("/healthz", filler);
}
} // namespace

TEST_P(HttpConnectionTest, AnswersPipelinedRequestsInOrder)
{
    std::unique_ptr<ServiceProcess> service = Start();
    RawConnection connection(service->GetPort());
    ASSERT_TRUE(connection.IsConnected());
    // Ranks answered on the loop and posts and health checks on a worker, all in one write: each
    // answer must be the one of its own request, after the ones before it.
    struct Step
    {
        std::string request;
        const char* statusLine;
        std::string body;
    };
    const std::vector<Step> steps = {
        {Request(ScriptTarget(c_sample, false)), "HTTP/1.1 200", AnswerText(1, 0)},
        {Request(ScriptTarget(c_sample, true)), "HTTP/1.1 200", AnswerText(1, 1)},
        {Request(ScriptTarget(c_worse, false)), "HTTP/1.1 200", AnswerText(2, 1)},
        {Request(HighscoreServer::c_healthPath), "HTTP/1.1 200", "ok\n"},
        {Request("/nothing-here"), "HTTP/1.1 404", "not found\n"},
        {Request(ScriptTarget(c_worse, true)), "HTTP/1.1 200", AnswerText(2, 2)},
        {Request(ScriptTarget(c_sample, false)), "HTTP/1.1 200", AnswerText(1, 2)},
        // Closes the connection: the request after it is never answered.
        {Request(ScriptTarget(c_worse, false), "Connection: close\r\n"), "HTTP/1.1 200", AnswerText(2, 2)},
        {Request(ScriptTarget(c_sample, true)), nullptr, ""},
    };
    std::string all;
    for (const Step& step : steps)
        all += step.request;
    ASSERT_TRUE(connection.Send(all));
    const std::vector<std::string> answers = connection.ReadAnswers(steps.size());
    ASSERT_EQ(answers.size(), steps.size() - 1) << "the request after Connection: close was answered";
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
    {
        EXPECT_EQ(answers[i].rfind(steps[i].statusLine, 0), 0u) << i << ": " << answers[i];
        EXPECT_EQ(BodyOf(answers[i]), steps[i].body) << i;
    }
    bool timedOut = false;
    EXPECT_EQ(connection.ReadToClose(timedOut), "");
    EXPECT_FALSE(timedOut) << "still open after Connection: close";
    EXPECT_EQ(Fetch(service->GetPort(), ScriptTarget(c_sample, false)).body, AnswerText(1, 2))
        << "the request after Connection: close was carried out";
}

TEST_P(HttpConnectionTest, ReadsRequestsThatArriveInPieces)
{
    std::unique_ptr<ServiceProcess> service = Start();
    RawConnection connection(service->GetPort());
    ASSERT_TRUE(connection.IsConnected());
    const int one = 1;
    setsockopt(connection.GetSocket(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const std::string post = Request(ScriptTarget(c_sample, true));
    const std::string rank = Request(ScriptTarget(c_worse, false));
    // Byte by byte; then cut inside the blank line that ends the head; then the end of one request
    // and the start of the next in one piece.
    const std::vector<std::vector<std::string>> pieceSets = {
        [&]
        {
            std::vector<std::string> bytes;
            for (char c : post)
                bytes.emplace_back(1, c);
            return bytes;
        }(),
        {rank.substr(0, rank.size() - 3), rank.substr(rank.size() - 3, 2), rank.substr(rank.size() - 1)},
        {rank.substr(0, 10), rank.substr(10) + rank.substr(0, 20), rank.substr(20)},
    };
    const std::vector<std::vector<std::string>> expected = {
        {AnswerText(1, 1)}, {AnswerText(2, 1)}, {AnswerText(2, 1), AnswerText(2, 1)}};
    for (std::size_t set = 0; set < pieceSets.size(); ++set)
    {
        for (const std::string& piece : pieceSets[set])
            ASSERT_TRUE(connection.Send(piece));
        const std::vector<std::string> answers = connection.ReadAnswers(expected[set].size());
        ASSERT_EQ(answers.size(), expected[set].size()) << set;
        for (std::size_t i = 0; i < answers.size(); ++i)
            EXPECT_EQ(BodyOf(answers[i]), expected[set][i]) << set << " " << i;
    }
}

TEST_P(HttpConnectionTest, BoundsTheHeadAtItsLimit)
{
    std::unique_ptr<ServiceProcess> service = Start();
    struct Case
    {
        const char* what;
        std::string request;
        std::size_t pieceBytes; // the request is sent in pieces of this size
        bool answered;          // 200 and the connection stays open; else refused and closed
    };
    const std::vector<Case> cases = {
        {"a head of exactly the limit", HeadOfSize(16384), 16384, true},
        {"a head of the limit in pieces", HeadOfSize(16384), 700, true},
        {"one byte over the limit", HeadOfSize(16385), 16385, false},
        {"far over the limit in pieces", HeadOfSize(40000), 1000, false},
        {"a body after the head", Request("/healthz", "Content-Length: 4\r\n") + "body", 1000, false},
    };
    for (const Case& c : cases)
    {
        RawConnection connection(service->GetPort());
        ASSERT_TRUE(connection.IsConnected());
        for (std::size_t at = 0; at < c.request.size(); at += c.pieceBytes)
            connection.Send(c.request.substr(at, c.pieceBytes));
        // A request that follows must not be taken from the refused one's bytes.
        connection.Send(Request("/healthz"));
        if (c.answered)
        {
            const std::vector<std::string> answers = connection.ReadAnswers(2);
            ASSERT_EQ(answers.size(), 2u) << c.what;
            EXPECT_EQ(answers[0].rfind("HTTP/1.1 200", 0), 0u) << c.what << ": " << answers[0].substr(0, 40);
            EXPECT_EQ(answers[1].rfind("HTTP/1.1 200", 0), 0u) << c.what;
            continue;
        }
        bool timedOut = false;
        const std::string answer = connection.ReadToClose(timedOut);
        EXPECT_FALSE(timedOut) << c.what << ": the service kept the connection open";
        EXPECT_EQ(answer.find("HTTP/1.1 200"), std::string::npos) << c.what << ": " << answer.substr(0, 40);
    }
    EXPECT_EQ(Fetch(service->GetPort(), "/healthz").status, 200) << "the service survived";
}

TEST_P(HttpConnectionTest, ClosesIdleAndHalfSentConnections)
{
    // Time-outs short enough to pass while the test waits; the patience of a read is far longer.
    std::unique_ptr<ServiceProcess> service = Start({"--read-timeout-ms", "200", "--keep-alive-ms", "300"});
    struct Case
    {
        const char* what;
        bool answerFirst; // one request answered before the connection goes quiet
        std::string after;
    };
    const std::vector<Case> cases = {
        {"silent from the start", false, ""},
        {"idle after an answer", true, ""},
        {"half a request after an answer", true, "GET /healthz HTTP/1.1\r\nHo"},
        {"half a request line", false, "GET /healthz"},
    };
    for (const Case& c : cases)
    {
        RawConnection connection(service->GetPort());
        ASSERT_TRUE(connection.IsConnected());
        if (c.answerFirst)
        {
            ASSERT_TRUE(connection.Send(Request("/healthz")));
            ASSERT_EQ(connection.ReadAnswers(1).size(), 1u) << c.what;
        }
        if (!c.after.empty())
        {
            ASSERT_TRUE(connection.Send(c.after)) << c.what;
        }
        bool timedOut = false;
        const std::string rest = connection.ReadToClose(timedOut);
        EXPECT_FALSE(timedOut) << c.what << ": still open";
        EXPECT_EQ(rest.find("200"), std::string::npos) << c.what << ": " << rest;
    }
}

TEST_P(HttpConnectionTest, AnswersManyKeptConnectionsAtOnce)
{
    constexpr int c_connections = 48; // within the default bound of workers and queue
    constexpr int c_rounds = 3;
    // All from one address: more than one client's share.
    std::unique_ptr<ServiceProcess> service = Start({"--connections-per-client", "64"});
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < c_connections; ++i)
    {
        connections.push_back(std::make_unique<RawConnection>(service->GetPort()));
        ASSERT_TRUE(connections.back()->IsConnected()) << i;
    }
    // Every connection asks before any answer is read, round after round, with its own result.
    for (int round = 0; round < c_rounds; ++round)
    {
        for (int i = 0; i < c_connections; ++i)
            ASSERT_TRUE(connections[i]->Send(Request(ScriptTarget({60 + i, 420, 3}, round == 0))));
        for (int i = 0; i < c_connections; ++i)
        {
            const std::vector<std::string> answers = connections[i]->ReadAnswers(1);
            ASSERT_EQ(answers.size(), 1u) << "connection " << i << ", round " << round;
            // The first round posts; all the posts are in before the second round asks.
            const std::string body = BodyOf(answers[0]);
            if (round == 0)
            {
                // Posts are answered in the order they commit: the count is somewhere in 1..N.
                ASSERT_NE(body.find(HighscoreServer::c_endMarker), std::string::npos) << body;
                const long long count = std::stoll(body.substr(body.find('/') + 1));
                EXPECT_GE(count, 1) << body;
                EXPECT_LE(count, c_connections) << body;
            }
            else
                EXPECT_EQ(body, AnswerText(i + 1, c_connections))
                    << "connection " << i << ", round " << round;
        }
    }
}

TEST_P(HttpConnectionTest, StopsOnSigtermWithConnectionsOpen)
{
    std::unique_ptr<ServiceProcess> service =
        Start({"--keep-alive-ms", "600000", "--read-timeout-ms", "600000"});
    const int port = service->GetPort();
    RawConnection kept(port);
    ASSERT_TRUE(kept.Send(Request(ScriptTarget(c_sample, true))));
    ASSERT_EQ(kept.ReadAnswers(1).size(), 1u);
    RawConnection halfSent(port);
    ASSERT_TRUE(halfSent.Send("GET /healthz HTTP/1.1\r\nHost:"));
    RawConnection silent(port);
    ASSERT_TRUE(silent.IsConnected());
    // Both connections are taken over by their loops before the stop.
    ASSERT_EQ(Fetch(port, HighscoreServer::c_healthPath).status, 200);

    service->Signal(SIGTERM);
    for (RawConnection* connection : {&kept, &halfSent, &silent})
    {
        bool timedOut = false;
        connection->ReadToClose(timedOut);
        EXPECT_FALSE(timedOut) << "a connection held the stop up";
    }
    ASSERT_NO_FATAL_FAILURE(service->ExpectStoppedCleanly());
    std::unique_ptr<ServiceProcess> again = Start();
    EXPECT_EQ(Fetch(again->GetPort(), ScriptTarget(c_sample, false)).body, AnswerText(1, 1));
}

TEST_P(HttpConnectionTest, RefusesLaxHeadsAndCloses)
{
    // Behind a proxy that reads these otherwise, each could smuggle a request past it; what follows
    // a refused head on the same connection must never run either.
    std::unique_ptr<ServiceProcess> service = Start();
    const int port = service->GetPort();
    const std::string script = HighscoreServer::c_scriptPath;
    struct Case
    {
        const char* what;
        std::string head; // "POST-TARGET" stands for a post of a result of the case's own
        const char* statusLine;
    };
    const std::string host = "Host: 127.0.0.1\r\n";
    const std::vector<Case> cases = {
        {"two Content-Length headers",
         "GET POST-TARGET HTTP/1.1\r\n" + host + "Content-Length: 0\r\nContent-Length: 0\r\n\r\n",
         "HTTP/1.1 400"},
        {"a Content-Length list", "GET POST-TARGET HTTP/1.1\r\n" + host + "Content-Length: 0, 0\r\n\r\n",
         "HTTP/1.1 400"},
        {"Content-Length with a space before the colon",
         "GET POST-TARGET HTTP/1.1\r\n" + host + "Content-Length : 0\r\n\r\n", "HTTP/1.1 400"},
        {"Transfer-Encoding with a space before the colon",
         "GET POST-TARGET HTTP/1.1\r\n" + host + "Transfer-Encoding : chunked\r\n\r\n", "HTTP/1.1 400"},
        {"a folded header line", "GET POST-TARGET HTTP/1.1\r\n" + host + "X-Note: one\r\n two\r\n\r\n",
         "HTTP/1.1 400"},
        {"a folded line with a tab", "GET POST-TARGET HTTP/1.1\r\n" + host + "X-Note: one\r\n\ttwo\r\n\r\n",
         "HTTP/1.1 400"},
        {"a line without a colon", "GET POST-TARGET HTTP/1.1\r\n" + host + "X-Note\r\n\r\n", "HTTP/1.1 400"},
        {"a NUL byte in a value",
         "GET POST-TARGET HTTP/1.1\r\n" + host + std::string("X-Note: a\0b\r\n\r\n", 16), "HTTP/1.1 400"},
        {"HTTP/1.1 without Host", "GET POST-TARGET HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
        {"two Host headers", "GET POST-TARGET HTTP/1.1\r\n" + host + host + "\r\n", "HTTP/1.1 400"},
        {"a fragment in the target", "GET POST-TARGET#top HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 400"},
        {"a repeated identical key", "GET POST-TARGET&days=DAYS HTTP/1.1\r\n" + host + "\r\n",
         "HTTP/1.1 400"},
        {"bare line feeds", "GET POST-TARGET HTTP/1.1\n" + host.substr(0, host.size() - 2) + "\n\n",
         "HTTP/1.1 400"},
        {"a bare carriage return", "GET POST-TARGET HTTP/1.1\r\n" + host + "X-Note: a\rb\r\n\r\n",
         "HTTP/1.1 400"},
        {"two spaces in the request line", "GET  POST-TARGET HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 400"},
        {"a request line over 16 KiB",
         "GET POST-TARGET&x=" + std::string(17000, 'a') + " HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 414"},
    };
    int days = 100;
    for (const Case& c : cases)
    {
        ++days;
        std::string head = c.head;
        const std::string post = ScriptTarget({days, 420, 3}, true);
        head.replace(head.find("POST-TARGET"), 11, post);
        if (head.find("DAYS") != std::string::npos) head.replace(head.find("DAYS"), 4, std::to_string(days));
        RawConnection connection(port);
        ASSERT_TRUE(connection.IsConnected()) << c.what;
        // A second post right behind it, as a smuggled request would come.
        connection.Send(head + Request(ScriptTarget({days + 1000, 420, 3}, true)));
        bool timedOut = false;
        const std::string answer = connection.ReadToClose(timedOut);
        EXPECT_FALSE(timedOut) << c.what << ": the connection stayed open";
        EXPECT_EQ(answer.rfind(c.statusLine, 0), 0u) << c.what << ": " << answer.substr(0, 60);
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << c.what << ": a second answer";
    }
    EXPECT_EQ(Fetch(port, ScriptTarget(c_sample, false)).body, AnswerText(1, 0))
        << "a lax request was stored";
}

TEST_P(HttpConnectionTest, AFloodFromOneAddressLeavesOthersServed)
{
    // Room for 48 connections. One address opens 100 that trickle a head and never finish it; then
    // 40 addresses hold one such connection each, more than the room left. Another client must
    // still be served every time.
    constexpr int c_flood = 100;
    constexpr int c_crowd = 40;
    constexpr int c_asks = 30;
    std::unique_ptr<ServiceProcess> service =
        Start({"--max-connections", "48", "--read-timeout-ms", "60000", "--keep-alive-ms", "60000"});
    const int port = service->GetPort();
    std::vector<std::unique_ptr<RawConnection>> flood;
    for (int i = 0; i < c_flood; ++i)
    {
        flood.push_back(std::make_unique<RawConnection>(port, "127.0.0.2"));
        ASSERT_TRUE(flood.back()->IsConnected()) << i;
        flood.back()->Send("GET /healthz HTTP/1.1\r\nHo");
    }
    int floodRefused = 0;
    for (const std::unique_ptr<RawConnection>& connection : flood)
    {
        // The ones over the address's share are answered 503 and closed; the others stay open,
        // so only a short look: a refusal has come by the time a later client is served.
        timeval brief{0, 200000};
        setsockopt(connection->GetSocket(), SOL_SOCKET, SO_RCVTIMEO, &brief, sizeof brief);
        bool timedOut = false;
        floodRefused += connection->ReadToClose(timedOut).rfind("HTTP/1.1 503", 0) == 0;
    }
    EXPECT_GE(floodRefused, c_flood - 16) << "one address held more than its share";

    std::vector<std::unique_ptr<RawConnection>> crowd;
    for (int i = 0; i < c_crowd; ++i)
    {
        crowd.push_back(std::make_unique<RawConnection>(port, "127.0.1." + std::to_string(i + 1)));
        ASSERT_TRUE(crowd.back()->IsConnected()) << i;
        crowd.back()->Send("GET /healthz HTTP/1.1\r\nHo");
    }
    int served = 0;
    for (int i = 0; i < c_asks; ++i)
    {
        RawConnection other(port, "127.0.0.3");
        ASSERT_TRUE(other.IsConnected());
        other.Send(Request(ScriptTarget(c_sample, false), "Connection: close\r\n"));
        bool timedOut = false;
        served += other.ReadToClose(timedOut).rfind("HTTP/1.1 200", 0) == 0;
    }
    EXPECT_EQ(served, c_asks) << "another client was turned away";
}

TEST_P(HttpConnectionTest, HoldsThousandsOfConnectionsOnTwoThreads)
{
    // Each connection here and in the service takes a descriptor: as many as this process may open.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const int count =
        static_cast<int>(std::min<rlim_t>(3000, limit.rlim_cur > 200 ? limit.rlim_cur - 200 : 0));
    ASSERT_GE(count, 500) << "too few descriptors to hold many connections";
    std::unique_ptr<ServiceProcess> service =
        Start({"--keep-alive-ms", "60000", "--read-timeout-ms", "60000"});
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < count; ++i)
    {
        // Ten connections per address, within one client's share.
        connections.push_back(
            std::make_unique<RawConnection>(service->GetPort(), "127.2." + std::to_string(i / 2500) + "." +
                                                                    std::to_string(i / 10 % 250 + 1)));
        ASSERT_TRUE(connections.back()->IsConnected()) << i;
        ASSERT_TRUE(connections.back()->Send(Request(ScriptTarget(c_sample, false)))) << i;
    }
    // All of them open at once and kept: each is answered, and answers again.
    for (int round = 0; round < 2; ++round)
    {
        int answered = 0;
        for (const std::unique_ptr<RawConnection>& connection : connections)
        {
            const std::vector<std::string> answers = connection->ReadAnswers(1);
            answered += answers.size() == 1 && BodyOf(answers[0]) == AnswerText(1, 0);
            if (round == 0) connection->Send(Request(ScriptTarget(c_worse, false)));
        }
        EXPECT_EQ(answered, count) << "round " << round;
    }
}

SKIRMORA_FOR_EACH_BACKEND(HttpConnectionTest);
