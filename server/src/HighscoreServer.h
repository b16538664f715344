// The HTTP side of the service: the routes (the highscore script and /healthz), per-client rate
// limits, the answers and one log line per request, refusals summed up per client. The
// connections themselves are HttpListener's (Boost.Asio event loops); every request head they
// read comes here as bytes, is read strictly (HttpHead) and answered as bytes.
#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "RateLimiter.h"
#include "RefusalLog.h"
#include "ResultStore.h"
#include "ServiceConfig.h"

class HttpHead;
class HttpListener;

class HighscoreServer
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr const char* c_scriptPath = "/highscore2/highscore_qrv.php";
    static constexpr const char* c_healthPath = "/healthz";
    static constexpr const char* c_endMarker = "/VEX_RESULT_END";
    static constexpr const char* c_runsPath = "/highscore2/runs";
    static constexpr const char* c_topPath = "/highscore2/top";
    static constexpr int c_topRuns = 50;
    // Sent without reading the request when no more connections or work fit.
    static constexpr std::string_view c_busyAnswer =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n"
        "Retry-After: 1\r\nConnection: close\r\n\r\nbusy\n";

    // a_store must outlive the server.
    HighscoreServer(const ServiceConfig& a_config, ResultStore& a_store);
    ~HighscoreServer();
    HighscoreServer(const HighscoreServer&) = delete;
    HighscoreServer& operator=(const HighscoreServer&) = delete;

    // Called after a run was stored, so verifiers waiting for work start at once.
    void SetRunPosted(std::function<void()> a_posted) { m_runPosted = std::move(a_posted); }

    // The requests whose body the connection reads: a posted run record.
    static bool TakesBody(std::string_view a_method, std::string_view a_path);

    // Binds the configured address; false (logged) when it is taken or invalid.
    bool Bind();
    // The bound port (the chosen one when the configuration asked for 0).
    int GetPort() const;
    // The event loops serving the connections.
    int GetEventLoops() const { return m_eventLoops; }
    // Serves until Stop(); in-flight requests finish first.
    bool Serve();
    // Safe from any thread.
    void Stop();

    // Whether the answer to a_head may wait on the database: a post, the health check, or any
    // rank while the store cannot answer it from memory. Such requests go to a worker.
    bool MayBlock(const HttpHead& a_head) const;
    // The answer to a_head read with status a_refusal (0: read fine, else what HttpHead::Parse
    // refused it with), appended to a_out, with its log line. True to close the connection.
    bool Answer(const HttpHead& a_head, int a_refusal, const std::string& a_peer, bool a_last,
                Clock::time_point a_started, std::string& a_out);
    // Called with a post's answer bytes and whether to close, from the store's committing thread.
    using AnswerDone = std::function<void(std::string a_answer, bool a_close)>;
    // A GET that posts: answered by AnswerPost, which waits for nothing.
    bool PostsWithoutWaiting(const HttpHead& a_head) const;
    // Answer() for such a head without waiting for the commit: the store calls a_done once the
    // post is durable (a refusal, or a full queue of posts, calls it at once).
    void AnswerPost(std::shared_ptr<const HttpHead> a_head, const std::string& a_peer, bool a_last,
                    Clock::time_point a_started, AnswerDone a_done);
    // A refusal the connection layer made itself (a_peer: the connection's address).
    void CountRefusal(const std::string& a_peer, int a_status, const char* a_kind);
    // Writes the summary of the refusals since the last call.
    void FlushRefusals(double a_seconds) { m_refusals.Flush(a_seconds); }

private:
    using Response = boost::beast::http::response<boost::beast::http::string_body>;
    struct Reply
    {
        Response message;
        const char* kind = "-"; // what the request turned out to be, for its log line
        bool close = false;
    };
    // A path the service answers, and how. New endpoints go here.
    struct Route
    {
        std::string_view path;
        void (HighscoreServer::*answer)(const HttpHead&, const std::string&, Reply&);
        bool mayBlock;       // may wait on the database whatever the request
        bool prefix = false; // also answers the paths below it (path + "/...")
        const char* methods = "GET, HEAD";
    };
    static const Route c_routes[];

    // The route of a_path for a_method, else any route of a_path (its methods then refuse it).
    static const Route* FindRoute(std::string_view a_path, std::string_view a_method = {});
    void Dispatch(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply);
    void AnswerScript(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply);
    // The script's checks before the store: false when a_reply is the whole answer (a refusal),
    // true when a_query is to be answered by the store.
    bool CheckScript(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply, RunResult& a_result,
                     bool& a_post);
    static void SetRank(Reply& a_reply, const std::optional<RankAnswer>& a_answer);
    // The reply's bytes appended to a_out, its log line or its count; true to close.
    bool Finish(const HttpHead& a_head, int a_refusal, Reply& a_reply, const std::string& a_peer, bool a_last,
                Clock::time_point a_started, std::string& a_out);
    void AnswerHealth(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply);
    void AnswerPostRun(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply);
    // GET /highscore2/runs/ID and /highscore2/runs/ID/record.
    void AnswerRun(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply);
    void AnswerTop(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply);
    // The rate limit of a_limit for the client of a_head: false when a_reply is its refusal.
    bool Allow(RateLimiter& a_limit, const HttpHead& a_head, const std::string& a_peer, Reply& a_reply);
    std::string TopPage(const std::vector<StoredRun>& a_runs) const;
    std::string ClientOf(const HttpHead& a_head, const std::string& a_peer) const;
    void Log(const HttpHead& a_head, const Reply& a_reply, Clock::time_point a_started);

    const ServiceConfig m_config;
    ResultStore& m_store;
    RateLimiter m_queryLimit;
    RateLimiter m_postLimit;
    RefusalLog m_refusals;
    int m_eventLoops = 1;
    std::atomic<int> m_postsInFlight{0}; // bounded like the requests queued for the workers
    std::unique_ptr<HttpListener> m_listener;
    std::function<void()> m_runPosted;
};
