/*
 * Runs the curl HTTP client, and the highscore requests on top of it, against a small socket
 * server in the same process. Route turns a requested target into a canned answer, and Script does
 * the same by the days in a highscore query. A test starts a request, lets the server's threads
 * read, hold or answer it, then polls the client until the callback has run on the test's own
 * thread. The server's threads and the test share request lists and counters under one mutex;
 * waiting on those counters lets a test pick the moment at which it looks at the client.
 */
#include "platform/curl/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "online/ServerConfig.h"
#include "online/WebRequest.h"
#include "platform/Log.h"
#include "support/FreshGame.h"

namespace
{
using namespace std::chrono_literals;

// Upper bound for anything the tests wait for; only reached when something is broken.
constexpr auto c_patience = 10s;

// A tiny HTTP/1.1 server on 127.0.0.1 and a free port: one thread per connection, one answer per
// connection. It can hold a request until the test releases it, and notices when the client
// hangs up on a held request.
class TestServer
{
public:
    // Route fills this by position, as in {500, body, true, "", false}, so the order of the fields
    // matters.
    struct Reply
    {
        int status = 200;
        std::string body;
        bool announceLength = true; // without it the body ends when the connection closes
        std::string extraHeaders;   // full lines, each ending in "\r\n"
        // The answer waits until Release is called, the client hangs up or the server stops.
        bool hold = false;
    };
    using Handler = std::function<Reply(const std::string& a_target)>;

    // Leaves the port at 0 and starts no thread when bind or listen fails; the fixture's SetUp
    // checks for that. The acceptor starts last, once the socket listens and the port is known.
    explicit TestServer(Handler a_handler) : m_handler(std::move(a_handler))
    {
        m_listenFd = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, which getsockname reads back below, so test
        // runs side by side do not collide.
        address.sin_port = 0;
        if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listenFd, 16) != 0)
            return;
        socklen_t length = sizeof address;
        getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }

    // The order matters. The stop flag is set first and the lock given back, since the threads
    // need it to see the flag. The acceptor is joined before the connections because it may still
    // append to their list, and the listening socket is closed only when nobody polls it any more.
    ~TestServer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        // There is no acceptor to join when the constructor gave up early.
        if (m_acceptor.joinable()) m_acceptor.join();
        for (std::thread& connection : m_connections)
            connection.join();
        close(m_listenFd);
    }

    int Port() const { return m_port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string Url(const std::string& a_target) const { return BaseUrl() + a_target; }

    // Every request as it came, head and body.
    std::vector<std::string> Requests()
    {
        // Hands out a copy made under the lock, so the test can read it while connection threads
        // go on adding requests.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    std::vector<std::string> Targets()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_targets;
    }
    // Waits until at least a_count requests have been held since the server was built; the count
    // does not go down when a hold ends. False means that c_patience ran out first.
    bool WaitUntilHolding(int a_count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, c_patience, [&] { return m_holding >= a_count; });
    }
    bool WaitUntilAnswered(int a_count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, c_patience, [&] { return m_answered >= a_count; });
    }
    bool WaitForHangUp()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, c_patience, [&] { return m_hangUps > 0; });
    }
    // Nothing is notified here, because Hold looks at the flag about every 10 ms. The flag stays
    // set, so later holds pass straight through.
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
    }

private:
    bool Stopping()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stop;
    }
    bool Released()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stopping counts as a release, or the destructor would wait for ever on a connection that
        // is still held.
        return m_released || m_stop;
    }

    void AcceptLoop()
    {
        while (!Stopping())
        {
            pollfd ready{m_listenFd, POLLIN, 0};
            // The 10 ms limit brings the loop back to the stop flag; a bare accept would block
            // until another client came.
            if (poll(&ready, 1, 10) <= 0) continue;
            const int fd = accept(m_listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            // The descriptor is copied into the thread, and Serve closes it. Finished threads stay
            // in the list until the destructor joins them.
            m_connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // Waits for the socket to become readable; false when the server stops first.
    bool WaitReadable(int a_fd)
    {
        pollfd ready{a_fd, POLLIN, 0};
        while (!Stopping())
            if (poll(&ready, 1, 10) > 0) return true;
        return false;
    }

    // Reads one whole request, stores it, and returns its target. Gives nothing when the client
    // closes, the read fails or the server stops before the request is complete.
    std::optional<std::string> ReadTarget(int a_fd)
    {
        std::string head;
        // The head may come in several pieces, so reading goes on until the blank line that ends
        // it is in the buffer.
        while (head.find("\r\n\r\n") == std::string::npos)
        {
            if (!WaitReadable(a_fd)) return std::nullopt;
            char buffer[1024];
            const ssize_t got = recv(a_fd, buffer, sizeof buffer, 0);
            if (got <= 0) return std::nullopt;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        // A body as long as its head announces (curl spells the header this way).
        const std::string::size_type length = head.find("Content-Length: ");
        // The last read may already hold part of the body, so the loop below counts from the start
        // of the request. With a head of 150 bytes and an announced 100000, it reads until 100150
        // bytes are there.
        const std::size_t bodyStart = head.find("\r\n\r\n") + 4;
        // 16 is the length of "Content-Length: ", and stoul stops at the line end after the
        // digits. A GET without that header wants 0 further bytes.
        const std::size_t want = length == std::string::npos ? 0 : std::stoul(head.substr(length + 16));
        while (head.size() < bodyStart + want)
        {
            if (!WaitReadable(a_fd)) return std::nullopt;
            char buffer[16384];
            const ssize_t got = recv(a_fd, buffer, sizeof buffer, 0);
            if (got <= 0) return std::nullopt;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(head);
        }
        // "GET <target> HTTP/1.1"
        const std::string::size_type start = head.find(' ') + 1;
        // For "GET /rank HTTP/1.1" start is 4 and the next space is at 9, so the 5 characters
        // between them, "/rank", are returned.
        return head.substr(start, head.find(' ', start) - start);
    }

    // True when the answer may go out, false when the client hung up meanwhile.
    bool Hold(int a_fd)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Counted before waiting, so WaitUntilHolding returns while the client is still
            // without an answer.
            ++m_holding;
        }
        m_changed.notify_all();
        while (!Released())
        {
            pollfd ready{a_fd, POLLIN, 0};
            if (poll(&ready, 1, 10) <= 0) continue;
            char byte;
            // A socket whose peer has closed becomes readable and gives 0 bytes, and a broken one
            // gives an error. Peeking tells these from real data without taking any of it.
            if (recv(a_fd, &byte, 1, MSG_PEEK) <= 0)
            {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_hangUps;
                }
                m_changed.notify_all();
                return false;
            }
        }
        return true;
    }

    // Handles one connection from request to close. The socket is closed at the end on each path,
    // also when no full request came or the client hung up during the hold.
    void Serve(int a_fd)
    {
        const std::optional<std::string> target = ReadTarget(a_fd);
        if (target)
        {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Recorded before the answer goes out, so a test that has its answer will find the
                // target in the list.
                m_targets.push_back(*target);
            }
            const Reply reply = m_handler(*target);
            if (!reply.hold || Hold(a_fd))
            {
                std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\n";
                // Without this header the client can't know the length in advance and takes the
                // body as finished when the connection ends.
                if (reply.announceLength)
                    text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
                text += reply.extraHeaders + "Connection: close\r\n\r\n" + reply.body;
                std::size_t sent = 0;
                while (sent < text.size())
                {
                    // send may take only part of the text, so the loop goes on from where it
                    // stopped. MSG_NOSIGNAL turns a write to a closed connection into an error;
                    // otherwise SIGPIPE would end the whole test program.
                    const ssize_t put = send(a_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
                    if (put <= 0) break; // the client gave up on us
                    sent += static_cast<std::size_t>(put);
                }
                // Ends the sending side, which marks the end of a body that had no announced
                // length.
                shutdown(a_fd, SHUT_WR);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    // Says that the server is done sending, not that the client has read the
                    // answer; it also counts when the client broke off midway.
                    ++m_answered;
                }
                m_changed.notify_all();
            }
        }
        close(a_fd);
    }

    // Called on the connection threads, possibly several at once, so a handler must not change
    // shared state without a lock of its own. Route works on its argument and locals alone.
    Handler m_handler;
    int m_listenFd = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections; // acceptor thread only, until it is joined

    // Guards all the fields below it. The ones above are set up before the threads that use them
    // start, or are kept to one thread at a time.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_targets;
    std::vector<std::string> m_requests;
    int m_holding = 0;
    int m_hangUps = 0;
    int m_answered = 0;
    bool m_released = false;
    bool m_stop = false;
};

// ParseRank reads rank "7" and count "120" from this text, with the end marker behind them.
constexpr const char* c_rankBody = "7/120/VEX_RESULT_END";

// Declared ahead because Script and Route call each other. The targets Script passes on do not
// lead back to it, so this ends after one round.
TestServer::Reply Route(const std::string& a_target);

// The stand-in highscore script picks its answer by the days asked about.
TestServer::Reply Script(const std::string& a_target)
{
    // 6 is the length of "?days="; stoi then stops at the next "&", so "12&kills=30" gives 12.
    const std::string::size_type days = a_target.find("?days=") + 6;
    switch (std::stoi(a_target.substr(days)))
    {
    case 1:
        return Route("/nomarker");
    case 2:
        return Route("/error");
    case 3:
        // One byte more than the cap, with no length announced, so the client finds out only while
        // reading.
        return Route("/size/65537/0");
    case 4:
    {
        // The 20 bytes of the rank answer come first and as many spaces as the cap allows follow:
        // 65556 bytes in all, with the end marker well inside the part that is kept.
        TestServer::Reply reply = Route("/rank");
        reply.body += std::string(HttpClient::c_maxBodyBytes, ' ');
        return reply;
    }
    case 5:
    {
        TestServer::Reply reply;
        // Spaces fill the cap exactly, so the rank answer begins at the first byte that is cut
        // off.
        reply.body = std::string(HttpClient::c_maxBodyBytes, ' ') + c_rankBody;
        return reply;
    }
    default:
        return Route("/rank");
    }
}

TestServer::Reply Route(const std::string& a_target)
{
    TestServer::Reply reply;
    // Searching backwards from position 0 can match only at the start of the target.
    const auto startsWith = [&](const char* a_prefix) { return a_target.rfind(a_prefix, 0) == 0; };
    // The first matching prefix wins. A target such as "/error/highscore_qrv.php?days=31"
    // therefore gets the plain 500 and does not reach Script.
    if (startsWith("/highscore2/highscore_qrv.php?"))
        reply = Script(a_target);
    else if (startsWith("/rank"))
        reply.body = c_rankBody;
    else if (startsWith("/nomarker"))
        reply.body = "<html>maintenance</html>";
    else if (startsWith("/error"))
        reply = {500, "1/2/VEX_RESULT_END", true, "", false};
    else if (startsWith("/missing"))
        reply = {404, "not here", true, "", false};
    else if (startsWith("/hold"))
        reply = {200, c_rankBody, true, "", true};
    else if (startsWith("/to-file"))
        reply = {302, "", true, "Location: file:///etc/hostname\r\n", false};
    else if (startsWith("/to-rank"))
        reply = {302, "", true, "Location: /rank\r\n", false};
    else if (startsWith("/echo"))
        reply.body = a_target;
    else if (startsWith("/size/"))
    {
        // /size/<bytes>/<announce 0|1>
        const std::string rest = a_target.substr(6);
        // For "/size/65537/0" the rest is "65537/0": 65537 times "x", sent without a length
        // because the last part is not "1".
        const std::string::size_type slash = rest.find('/');
        reply.body.assign(std::stoul(rest.substr(0, slash)), 'x');
        reply.announceLength = rest.substr(slash + 1) == "1";
    }
    else
        reply = {404, "", true, "", false};
    return reply;
}

// What a callback received and on which thread it ran; delivered tells an answer that failed from
// one that has not come yet.
struct Outcome
{
    bool delivered = false;
    HttpResponse response;
    std::thread::id thread;
};

// The callback writes through a reference, so the outcome must still exist when the client runs
// it.
HttpClient::Callback Into(Outcome& a_outcome)
{
    return [&a_outcome](const HttpResponse& a_response)
    {
        a_outcome.delivered = true;
        a_outcome.response = a_response;
        a_outcome.thread = std::this_thread::get_id();
    };
}

// Frames, as the engine runs them, until a_done holds; false when it never does.
bool PollUntil(HttpClient& a_client, const std::function<bool()>& a_done)
{
    // The steady clock does not jump when the system time is set, so the limit holds.
    const auto deadline = std::chrono::steady_clock::now() + c_patience;
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Polls before it asks, so a_done sees what this very round delivered.
        a_client.Poll();
        if (a_done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

bool PollUntilDelivered(HttpClient& a_client, const Outcome& a_outcome)
{
    return PollUntil(a_client, [&] { return a_outcome.delivered; });
}

class CurlHttpClientTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running against port 0.
    void SetUp() override { ASSERT_NE(m_server.Port(), 0) << "test server could not listen"; }

    // Built anew for each test, so the counters and lists start empty and a released hold does not
    // carry over. As a member it also outlives the clients that the tests create locally.
    TestServer m_server{&Route};
};

TEST_F(CurlHttpClientTest, AnswerReachesTheCallbackOnlyFromPollOnTheCallingThread)
{
    CurlHttpClient client;
    Outcome outcome;
    client.Get(m_server.Url("/rank"), Into(outcome));
    EXPECT_FALSE(outcome.delivered);
    EXPECT_TRUE(client.IsBusy());

    // The server has answered, but nothing is handed over before Poll.
    ASSERT_TRUE(m_server.WaitUntilAnswered(1));
    // The order is the point: the whole answer has been sent by now, yet Poll has not been called
    // once, so the callback must not have run.
    EXPECT_FALSE(outcome.delivered);

    ASSERT_TRUE(PollUntilDelivered(client, outcome));
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    EXPECT_TRUE(outcome.response.ok) << outcome.response.error;
    EXPECT_EQ(outcome.response.status, 200);
    EXPECT_EQ(outcome.response.body, c_rankBody);
    EXPECT_FALSE(client.IsBusy());
}

TEST_F(CurlHttpClientTest, APostSendsItsBodyByteForByteWithItsTypeAndGetsItsAnswer)
{
    CurlHttpClient client;
    std::string body;
    // Multiplying by 7, which shares no factor with 256, steps through all byte values before
    // repeating. At 100000 bytes the body also takes more than one read on the server.
    for (int i = 0; i < 100000; ++i)
        body.push_back(static_cast<char>(i * 7)); // every byte value, NULs too
    Outcome outcome;
    client.Post(m_server.Url("/rank"), body, "application/octet-stream", Into(outcome));
    ASSERT_TRUE(PollUntilDelivered(client, outcome));
    EXPECT_TRUE(outcome.response.ok) << outcome.response.error;
    EXPECT_EQ(outcome.response.body, c_rankBody);
    const std::vector<std::string> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& r = requests[0];
    const std::size_t split = r.find("\r\n\r\n");
    const std::string head = r.substr(0, split);
    EXPECT_EQ(head.rfind("POST /rank HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nContent-Type: application/octet-stream\r\n"), std::string::npos) << head;
    // curl can add this header to larger posts by itself and then wait for a go-ahead. The test
    // server never sends one, so each such post would lose time.
    EXPECT_EQ(head.find("Expect:"), std::string::npos) << "no wait for a go-ahead: " << head;
    // Compared inside EXPECT_TRUE, so a failure prints the message and not 100000 raw bytes.
    EXPECT_TRUE(r.substr(split + 4) == body) << "the body arrived changed";

    // A refused post fails as a refused GET does, and says it was a POST in the log.
    Outcome refused;
    client.Post(m_server.Url("/missing"), "x", "text/plain", Into(refused));
    ASSERT_TRUE(PollUntilDelivered(client, refused));
    EXPECT_FALSE(refused.response.ok);
    EXPECT_EQ(refused.response.status, 404);
    EXPECT_EQ(refused.response.body, "");
}

TEST_F(CurlHttpClientTest, PollReturnsAtOnceWhileTheServerHoldsTheRequest)
{
    CurlHttpClient client;
    Outcome outcome;
    client.Get(m_server.Url("/hold"), Into(outcome));
    ASSERT_TRUE(m_server.WaitUntilHolding(1));

    // The server lets go only further down, so these calls can't be given an answer; they have to
    // return with nothing delivered and the client still busy.
    client.Poll();
    client.Poll();
    EXPECT_FALSE(outcome.delivered);
    EXPECT_TRUE(client.IsBusy());

    m_server.Release();
    ASSERT_TRUE(PollUntilDelivered(client, outcome));
    EXPECT_TRUE(outcome.response.ok) << outcome.response.error;
    EXPECT_EQ(outcome.response.body, c_rankBody);
    EXPECT_FALSE(client.IsBusy());
}

TEST_F(CurlHttpClientTest, EachAnswerReachesItsOwnCallback)
{
    CurlHttpClient client;
    // Three slots for the requests of the loop and one for the request that the first callback
    // starts. The callbacks take i by value because it has moved on by the time they run.
    std::vector<std::string> bodies(4);
    int delivered = 0;
    for (int i = 0; i < 3; ++i)
        client.Get(m_server.Url("/echo/" + std::to_string(i)),
                   [&, i](const HttpResponse& a_response)
                   {
                       bodies[static_cast<std::size_t>(i)] = a_response.body;
                       ++delivered;
                       // A callback may start the next request.
                       if (i == 0)
                           client.Get(m_server.Url("/echo/3"),
                                      [&](const HttpResponse& a_next)
                                      {
                                          bodies[3] = a_next.body;
                                          ++delivered;
                                      });
                   });

    // Four deliveries are possible only if the request started inside a callback is carried out
    // too. The answers may come in any order, since each one has its own slot.
    ASSERT_TRUE(PollUntil(client, [&] { return delivered == 4; }));
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(bodies[i], "/echo/" + std::to_string(i));
    EXPECT_FALSE(client.IsBusy());
}

struct FailureCase
{
    const char* label;
    const char* target; // on the test server, or a whole URL when it has a scheme
    // Short only for the held request: no one releases it, so the time-out is what ends that
    // transfer, and 300 ms stays far below c_patience.
    long transferTimeoutMs;
};

TEST_F(CurlHttpClientTest, FailedTransfersReportWhyAndCarryNoBody)
{
    const FailureCase cases[] = {
        {"server error", "/error", CurlHttpClient::c_defaultTransferTimeoutMs},
        {"not found", "/missing", CurlHttpClient::c_defaultTransferTimeoutMs},
        {"answer past the time-out", "/hold", 300},
        {"redirect to another scheme", "/to-file", CurlHttpClient::c_defaultTransferTimeoutMs},
        {"scheme other than http", "file:///etc/hostname", CurlHttpClient::c_defaultTransferTimeoutMs},
    };
    for (const FailureCase& c : cases)
    {
        // The time-outs are fixed at construction, so each case needs its own client.
        CurlHttpClient client(CurlHttpClient::c_defaultConnectTimeoutMs, c.transferTimeoutMs);
        const std::string target = c.target;
        // The file URL goes to the client as it is and does not touch the server; the other
        // targets get the server's address in front.
        const std::string url = target.find("://") != std::string::npos ? target : m_server.Url(target);
        Outcome outcome;
        client.Get(url, Into(outcome));

        ASSERT_TRUE(PollUntilDelivered(client, outcome)) << c.label;
        EXPECT_FALSE(outcome.response.ok) << c.label;
        EXPECT_FALSE(outcome.response.error.empty()) << c.label;
        EXPECT_EQ(outcome.response.error.find('\n'), std::string::npos) << c.label;
        // The 500 and the 404 do send a body, so this shows that the client drops it.
        EXPECT_EQ(outcome.response.body, "") << c.label;
    }
}

TEST_F(CurlHttpClientTest, AnswersUpToTheCapArrive)
{
    // Exactly the cap must pass, with its length announced and without. The redirect within http
    // is the counterpart to the refused one to a file.
    const char* targets[] = {"/size/65536/1", "/size/65536/0", "/to-rank"};
    for (const char* target : targets)
    {
        CurlHttpClient client;
        Outcome outcome;
        client.Get(m_server.Url(target), Into(outcome));
        ASSERT_TRUE(PollUntilDelivered(client, outcome)) << target;
        EXPECT_TRUE(outcome.response.ok) << target << ": " << outcome.response.error;
    }
    CurlHttpClient client;
    Outcome outcome;
    client.Get(m_server.Url("/size/65536/0"), Into(outcome));
    ASSERT_TRUE(PollUntilDelivered(client, outcome));
    EXPECT_EQ(outcome.response.body, std::string(65536, 'x'));
}

// Past the cap an answer fails, marked cut, with its first bytes, so a caller that needs only
// those can still read them; the transfer stops right after the cap.
TEST_F(CurlHttpClientTest, AnswersOverTheCapArriveCutToTheirFirstBytes)
{
    // One byte over the cap and far over it, both with and without a length. The announced sizes
    // matter because a client that refused them from the header alone would have no first bytes to
    // give.
    for (const char* target : {"/size/65537/1", "/size/65537/0", "/size/200000/1", "/size/20000000/0"})
    {
        CurlHttpClient client;
        Outcome outcome;
        client.Get(m_server.Url(target), Into(outcome));
        ASSERT_TRUE(PollUntilDelivered(client, outcome)) << target;
        EXPECT_FALSE(outcome.response.ok) << target;
        EXPECT_TRUE(outcome.response.cut) << target;
        // The number is written out, so a change of the cap fails here even though the body check
        // below would follow it.
        EXPECT_EQ(outcome.response.error, "answer larger than 65536 bytes") << target;
        EXPECT_EQ(outcome.response.body, std::string(HttpClient::c_maxBodyBytes, 'x')) << target;
    }
}

TEST(CurlHttpClientDeadServerTest, NobodyListeningIsAFailure)
{
    // A port that was free a moment ago: bind, read it, close.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at 0, so the system picks one. The socket never listens and is closed
    // before the request, so the connection should be refused.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);

    CurlHttpClient client;
    Outcome outcome;
    client.Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/rank", Into(outcome));
    ASSERT_TRUE(PollUntilDelivered(client, outcome));
    EXPECT_FALSE(outcome.response.ok);
    // No HTTP answer came at all, so there is no status to report.
    EXPECT_EQ(outcome.response.status, 0);
    EXPECT_FALSE(outcome.response.error.empty());
}

TEST_F(CurlHttpClientTest, DestroyingTheClientHangsUpOnAHeldRequest)
{
    // A transfer time-out far beyond the wait below: only the abort can end the transfer in time.
    auto client = std::make_unique<CurlHttpClient>(CurlHttpClient::c_defaultConnectTimeoutMs, 60000);
    Outcome outcome;
    client->Get(m_server.Url("/hold"), Into(outcome));
    ASSERT_TRUE(m_server.WaitUntilHolding(1));

    // The client is destroyed on a second thread so that this one can watch the server meanwhile
    // and still release the hold if the destructor gets stuck.
    std::thread destroyer([&client] { client.reset(); });
    const bool hungUp = m_server.WaitForHangUp();
    m_server.Release(); // lets a broken client finish, so the join below cannot hang
    destroyer.join();

    EXPECT_TRUE(hungUp);
    // Destroying the client must drop the callback, not run it with a failure.
    EXPECT_FALSE(outcome.delivered);
}

TEST_F(CurlHttpClientTest, FailureLogNamesHostAndPathButNotTheQuery)
{
    std::vector<std::string> warnings;
    const int id = Log::Subscribe(
        [&warnings](LogLevel a_level, const std::string& a_line)
        {
            if (a_level == LogLevel::eWarning) warnings.push_back(a_line);
        });
    CurlHttpClient client;
    Outcome outcome;
    client.Get(m_server.Url("/error/highscore_qrv.php?days=31&kills=415&deaths=9"), Into(outcome));
    // Kept in a variable and asserted only after Unsubscribe: an assertion here would leave the
    // test early, with the log still holding a reference to the destroyed warnings list.
    const bool delivered = PollUntilDelivered(client, outcome);
    Log::Unsubscribe(id);

    ASSERT_TRUE(delivered);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("127.0.0.1:" + std::to_string(m_server.Port()) + "/error/highscore_qrv.php"),
              std::string::npos)
        << warnings[0];
    // The query's keys, not its numbers: a number may also stand in the server's port.
    for (const char* part : {"?", "days=", "kills=", "deaths="})
    {
        EXPECT_EQ(warnings[0].find(part), std::string::npos) << warnings[0];
        EXPECT_EQ(outcome.response.error.find(part), std::string::npos) << outcome.response.error;
    }
}

// The highscore client over the real transport, against the test server.
class WebRequestOverCurlTest : public CurlHttpClientTest
{
protected:
    void SetUp() override
    {
        // The base checks that the server listens; the game's requests are then sent through the
        // curl client of this fixture.
        CurlHttpClientTest::SetUp();
        m_fresh.UseHttp(&m_client);
    }
    bool WaitForResult()
    {
        // The highscore request brings its own callback, so there is no Outcome to watch. The
        // client stops being busy once its answer has been handed over, which makes idle mean
        // finished.
        return PollUntil(m_client, [this] { return !m_client.IsBusy(); });
    }

    CurlHttpClient m_client;
    // Declared after the client it is given a pointer to, so it is destroyed first.
    FreshGame m_fresh;
};

TEST_F(WebRequestOverCurlTest, ServerReceivesTheQueryExactlyAsSent)
{
    // The base URL ends in a slash here and has none in the tests below; both forms must lead to
    // the same script path.
    ServerConfig::SetBaseUrl(m_server.BaseUrl() + "/");
    WebRequest::PostOrGetHighscore(12, 30, 2, true);
    // Waiting between the two requests fixes their order in the server's list, which is compared
    // as a whole.
    ASSERT_TRUE(WaitForResult());
    WebRequest::PostOrGetHighscore(12, 30, 2, false);
    ASSERT_TRUE(WaitForResult());

    const std::string script = "/highscore2/highscore_qrv.php?days=12&kills=30&deaths=2&hash=";
    // The two queries share one hash and differ only in the "postit" part, so the last argument
    // must not enter the hash.
    const std::vector<std::string> expected = {
        script + "c96b5ab3e42e45e1de64114c04afdaf5&postit=1",
        script + "c96b5ab3e42e45e1de64114c04afdaf5",
    };
    EXPECT_EQ(m_server.Targets(), expected);
    EXPECT_EQ(WebRequest::m_result, c_rankBody);
}

struct ResultCase
{
    int days; // picks the stand-in script's answer
    const char* expectedResult;
};

TEST_F(WebRequestOverCurlTest, ResultIsTheBodyOfAGoodAnswerAndEmptyOtherwise)
{
    const ResultCase cases[] = {
        {9, c_rankBody}, {1, "<html>maintenance</html>"},
        {2, ""}, // a 500 whose body carries the end marker, which must not reach the reader
        {3, ""}, // an answer over the size cap
        {5, ""}, // the end marker past the cap
    };
    ServerConfig::SetBaseUrl(m_server.BaseUrl());
    for (const ResultCase& c : cases)
    {
        // A leftover value shows that starting a request clears the result at once, before any
        // Poll.
        WebRequest::m_result = "stale";
        WebRequest::PostOrGetHighscore(c.days, 4, 5, false);
        EXPECT_EQ(WebRequest::m_result, "") << "days " << c.days;
        ASSERT_TRUE(WaitForResult()) << "days " << c.days;
        EXPECT_EQ(WebRequest::m_result, c.expectedResult) << "days " << c.days;

        std::string rank;
        std::string count;
        // Only 9 days gives a readable rank. The maintenance page does arrive as a result but has
        // no end marker, and the other cases leave an empty text.
        EXPECT_EQ(WebRequest::ParseRank(WebRequest::m_result, rank, count), c.days == 9) << "days " << c.days;
    }
}

// Anything after the end marker is ignored, so an answer that runs past the cap after it still counts.
TEST_F(WebRequestOverCurlTest, AnAnswerCutOffPastItsEndMarkerIsRead)
{
    ServerConfig::SetBaseUrl(m_server.BaseUrl());
    WebRequest::PostOrGetHighscore(4, 4, 5, false);
    ASSERT_TRUE(WaitForResult());
    // The full cap is kept: the 20 bytes of the rank answer and 65516 of the spaces behind it.
    // ParseRank must find its marker in front of them.
    EXPECT_EQ(WebRequest::m_result.size(), HttpClient::c_maxBodyBytes);
    std::string rank, count;
    ASSERT_TRUE(WebRequest::ParseRank(WebRequest::m_result, rank, count));
    EXPECT_EQ(rank, "7");
    EXPECT_EQ(count, "120");
}
} // namespace
