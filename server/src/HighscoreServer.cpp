#include "HighscoreServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "BoundedTaskQueue.h"
#include "ConnectionStream.h"
#include "EventFrontEnd.h"
#include "HighscoreQuery.h"
#include "ResultStore.h"
#include "ServiceLog.h"

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int c_listenBacklog = 1024;
constexpr double c_burstMinutes = 0.1; // a burst may spend six seconds' worth at once
constexpr double c_minBurst = 5;
constexpr std::size_t c_maxClients = 100000;
constexpr std::size_t c_maxBodyBytes = 1024; // our requests have none
constexpr int c_maxAutoLoops = 8;            // past this, more loops only compete with the workers

// What the current request turned out to be, for its log line; set by the handlers.
thread_local const char* t_kind = "-";
thread_local Clock::time_point t_started;
// The request left bytes we will not read: the connection cannot carry another one.
thread_local bool t_mustClose = false;

// The CPUs this process may run on (fewer than the machine's under taskset or a container's limit).
int UsableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Answers are a few bytes: compressing them only costs time, and a part of one is no answer at
// all (the library would send ranges as multipart under a 200).
void AnswerWholeAndPlain(httplib::Request& a_request)
{
    a_request.headers.erase("Accept-Encoding");
    a_request.headers.erase("Range");
    a_request.ranges.clear();
}

double BurstOf(double a_perMinute)
{
    return std::max(c_minBurst, a_perMinute * c_burstMinutes);
}

void SetText(httplib::Response& a_response, int a_status, const std::string& a_body)
{
    a_response.status = a_status;
    a_response.set_content(a_body, "text/plain");
}

std::string StatusText(int a_status)
{
    switch (a_status)
    {
    case 400:
        return "bad request\n";
    case 404:
        return "not found\n";
    case 413:
        return "request too large\n";
    case 414:
        return "request line too long\n";
    default:
        return "error\n";
    }
}

bool IsPlainMethod(const std::string& a_method)
{
    for (const char* method : {"GET", "HEAD", "POST", "PUT", "DELETE", "PATCH", "OPTIONS"})
        if (a_method == method) return true;
    return false;
}

// A full queue: say so without reading the request and close.
void Shed(int a_socket)
{
    static constexpr char c_busy[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n"
                                     "Content-Length: 5\r\nRetry-After: 1\r\nConnection: close\r\n\r\nbusy\n";
    const ssize_t sent = ::send(a_socket, c_busy, sizeof c_busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)sent; // a client that cannot take even this is gone either way
    ::shutdown(a_socket, SHUT_WR);
    // Closing with unread input would reset the connection and could drop the answer before the
    // client reads it; take what already arrived, without waiting for more.
    char input[4096];
    for (int i = 0; i < 16 && ::recv(a_socket, input, sizeof input, MSG_DONTWAIT) > 0; ++i)
    {
    }
    ::close(a_socket);
    ServiceLog::Write("- - 503 busy 0.00 ms");
}
} // namespace

HighscoreServer::HighscoreServer(const ServiceConfig& a_config, ResultStore& a_store)
    : m_config(a_config), m_store(a_store),
      m_queryLimit(a_config.m_queriesPerMinute, BurstOf(a_config.m_queriesPerMinute), c_maxClients),
      m_postLimit(a_config.m_postsPerMinute, BurstOf(a_config.m_postsPerMinute), c_maxClients)
{
    int loops = m_config.m_eventLoops;
    // Not whether the copy is fresh this moment: a large aggregate's first read outlasts the freshness
    // allowance, and the layer would then be chosen by the database's size.
    if (loops < 0) loops = m_store.KeepsRanksInMemory() ? std::min(UsableCpus(), c_maxAutoLoops) : 0;
    if (loops > 0)
    {
        m_eventLoops = loops;
        ServiceConfig config = m_config;
        config.m_eventLoops = loops;
        m_events = std::make_unique<EventFrontEnd>(
            config,
            [this](httplib::Stream& a_stream, bool a_last, bool& a_close)
            { AnswerRequest(a_stream, a_last, a_close); },
            [this](std::string_view a_head) { return MayBlock(a_head); });
    }
    new_task_queue = [this]
    {
        auto* queue = new BoundedTaskQueue(m_config.m_workers, m_config.m_queueLimit);
        m_queue.store(queue);
        return queue;
    };
    set_read_timeout(m_config.m_readTimeoutMs / 1000, m_config.m_readTimeoutMs % 1000 * 1000);
    set_write_timeout(m_config.m_writeTimeoutMs / 1000, m_config.m_writeTimeoutMs % 1000 * 1000);
    set_payload_max_length(c_maxBodyBytes);
    // Only for the Keep-Alive header the library writes; the connection loop below enforces them.
    set_keep_alive_timeout(std::max(1, m_config.m_keepAliveMs / 1000));
    set_keep_alive_max_count(static_cast<std::size_t>(m_config.m_maxRequestsPerConnection));
    set_tcp_nodelay(true);
    // Address reuse for quick restarts, but no shared ports: a second instance on a taken port
    // must fail instead of splitting the traffic.
    set_socket_options(
        [](socket_t a_socket)
        {
            const int yes = 1;
            ::setsockopt(a_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });

    set_pre_routing_handler(
        [](const httplib::Request& a_request, httplib::Response& a_response)
        {
            // Our requests carry no body; one that comes with a body is not one of ours, and its
            // unread bytes would be taken for the next request.
            const std::string length = a_request.get_header_value("Content-Length");
            if ((!length.empty() && length != "0") || a_request.has_header("Transfer-Encoding"))
            {
                t_mustClose = true;
                a_response.set_header("Connection", "close");
                SetText(a_response, 413, "request too large\n");
                return HandlerResponse::Handled;
            }
            if (a_request.method == "GET" || a_request.method == "HEAD") return HandlerResponse::Unhandled;
            // The browser build calls us from a page of another origin and may ask first.
            if (a_request.method == "OPTIONS" &&
                (a_request.path == c_scriptPath || a_request.path == c_healthPath))
            {
                t_kind = "preflight";
                a_response.status = 204;
                a_response.set_header("Access-Control-Allow-Origin", "*");
                a_response.set_header("Access-Control-Allow-Methods", "GET");
                a_response.set_header("Access-Control-Max-Age", "86400");
                return HandlerResponse::Handled;
            }
            a_response.set_header("Allow", "GET, HEAD");
            SetText(a_response, 405, "method not allowed\n");
            return HandlerResponse::Handled;
        });
    Get(c_scriptPath, [this](const httplib::Request& a_request, httplib::Response& a_response)
        { AnswerScript(a_request, a_response); });
    Get(c_healthPath,
        [this](const httplib::Request&, httplib::Response& a_response) { AnswerHealth(a_response); });
    // Answers the library makes itself (404, 400, 413, 414) get a short text too.
    set_error_handler(HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& a_response)
        {
            if (!a_response.body.empty()) return HandlerResponse::Unhandled;
            SetText(a_response, a_response.status, StatusText(a_response.status));
            return HandlerResponse::Handled;
        }));
    set_exception_handler(
        [](const httplib::Request&, httplib::Response& a_response, std::exception_ptr)
        {
            // Never the exception's text: it is not for clients.
            a_response.headers.clear();
            SetText(a_response, 500, "internal error\n");
        });
    set_logger([this](const httplib::Request& a_request, const httplib::Response& a_response)
               { LogRequest(a_request, a_response); });
}

bool HighscoreServer::Bind()
{
    if (m_config.m_port == 0)
    {
        const int port = bind_to_any_port(m_config.m_host);
        if (port <= 0) return false;
        m_port = port;
    }
    else
    {
        if (!bind_to_port(m_config.m_host, m_config.m_port)) return false;
        m_port = m_config.m_port;
    }
    // The library listens with a tiny backlog; a burst of new connections should wait, not fail.
    ::listen(svr_sock_, c_listenBacklog);
    return true;
}

HighscoreServer::~HighscoreServer() = default;

bool HighscoreServer::Serve()
{
    if (!m_events) return listen_after_bind();
    const bool served = m_events->Run(svr_sock_);
    const socket_t listener = svr_sock_.exchange(INVALID_SOCKET);
    if (listener != INVALID_SOCKET) ::close(listener);
    return served;
}

void HighscoreServer::Stop()
{
    if (m_events)
        m_events->Stop();
    else
        stop();
}

void HighscoreServer::AnswerRequest(httplib::Stream& a_stream, bool a_last, bool& a_close)
{
    t_started = Clock::now();
    t_kind = "-";
    t_mustClose = false;
    bool closed = false;
    const bool ok = process_request(a_stream, a_last, closed, AnswerWholeAndPlain);
    a_close = !ok || closed || t_mustClose || a_last;
}

bool HighscoreServer::MayBlock(std::string_view a_head) const
{
    if (!m_store.AnswersRanksFromMemory()) return true;
    const std::string_view line = a_head.substr(0, a_head.find('\r'));
    // Any mention counts, and so does an escape (it could spell either): a request that is
    // refused anyway costs only a worker's turn.
    return line.find("postit") != std::string_view::npos ||
           line.find(c_healthPath) != std::string_view::npos || line.find('%') != std::string_view::npos;
}

bool HighscoreServer::process_and_close_socket(socket_t a_socket)
{
    if (BoundedTaskQueue::IsShedding())
    {
        Shed(a_socket);
        return false;
    }
    const int one = 1;
    ::setsockopt(a_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    ConnectionStream stream(a_socket, m_config.m_readTimeoutMs, m_config.m_writeTimeoutMs);
    bool ok = true;
    for (int served = 0; served < m_config.m_maxRequestsPerConnection; ++served)
    {
        // An idle connection gives its worker up as soon as another connection waits for one.
        const auto giveUp = [this, served]
        {
            if (svr_sock_ == INVALID_SOCKET) return true;
            BoundedTaskQueue* queue = m_queue.load();
            return served > 0 && queue && queue->GetWaitingCount() > 0;
        };
        if (!stream.WaitForRequest(served == 0 ? m_config.m_readTimeoutMs : m_config.m_keepAliveMs, giveUp))
            break;

        t_started = Clock::now();
        t_kind = "-";
        t_mustClose = false;
        stream.BeginRequest(static_cast<std::size_t>(m_config.m_maxRequestBytes),
                            t_started + std::chrono::milliseconds(m_config.m_requestDeadlineMs));
        bool closed = false;
        const bool last = served + 1 == m_config.m_maxRequestsPerConnection || svr_sock_ == INVALID_SOCKET;
        ok = process_request(stream, last, closed, AnswerWholeAndPlain);
        ok = stream.Flush() && ok;
        if (!ok || closed || t_mustClose) break;
    }
    ::shutdown(a_socket, SHUT_RDWR);
    ::close(a_socket);
    return ok;
}

std::string HighscoreServer::ClientOf(const httplib::Request& a_request) const
{
    if (!m_config.m_clientAddressHeader.empty() &&
        a_request.has_header(m_config.m_clientAddressHeader.c_str()))
    {
        std::string value = a_request.get_header_value(m_config.m_clientAddressHeader.c_str());
        value = value.substr(0, value.find(','));
        const auto first = value.find_first_not_of(' ');
        const auto last = value.find_last_not_of(' ');
        if (first != std::string::npos) return value.substr(first, last - first + 1);
    }
    return a_request.remote_addr;
}

void HighscoreServer::AnswerScript(const httplib::Request& a_request, httplib::Response& a_response)
{
    a_response.set_header("Cache-Control", "no-store");
    a_response.set_header("Access-Control-Allow-Origin", "*");
    const bool post = HighscoreQuery::AsksToPost(a_request.params);
    t_kind = post ? "post" : "rank";
    if (post && a_request.method == "HEAD")
    {
        // HEAD must change nothing, and its answer could not carry the rank anyway.
        t_kind = "refused";
        a_response.set_header("Allow", "GET");
        SetText(a_response, 405, "a post needs GET\n");
        return;
    }
    RateLimiter& limit = post ? m_postLimit : m_queryLimit;
    if (!limit.Allow(ClientOf(a_request)))
    {
        t_kind = "limited";
        a_response.set_header("Retry-After", post ? "60" : "10");
        SetText(a_response, 429, "too many requests\n");
        return;
    }
    HighscoreQuery query;
    std::string refusal;
    if (!HighscoreQuery::Parse(a_request.params, query, refusal))
    {
        t_kind = "refused";
        SetText(a_response, 400, "refused: " + refusal + "\n");
        return;
    }
    const std::optional<RankAnswer> answer = m_store.Rank(query.m_result, query.m_post);
    if (!answer)
    {
        t_kind = "failed";
        SetText(a_response, 503, "unavailable\n");
        return;
    }
    SetText(a_response, 200,
            std::to_string(answer->m_rank) + "/" + std::to_string(answer->m_count) + c_endMarker);
}

void HighscoreServer::AnswerHealth(httplib::Response& a_response)
{
    t_kind = "health";
    a_response.set_header("Cache-Control", "no-store");
    a_response.set_header("Access-Control-Allow-Origin", "*");
    if (m_store.IsHealthy())
        SetText(a_response, 200, "ok\n");
    else
        SetText(a_response, 503, "database unavailable\n");
}

void HighscoreServer::LogRequest(const httplib::Request& a_request, const httplib::Response& a_response)
{
    // Called once the answer is made, also for the ones the library makes itself. When it refused
    // the request's framing (no handler ran), what follows on the connection cannot be trusted.
    if (t_kind[0] == '-' &&
        (a_response.status == 400 || a_response.status == 413 || a_response.status == 414))
        t_mustClose = true;

    // Only our own paths go into the log: anything else a client sends could carry anything.
    const bool known = a_request.path == c_scriptPath || a_request.path == c_healthPath;
    const long long micros =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t_started).count();
    // Hundredths of a millisecond, by hand: printf's floating-point path is slow.
    const long long hundredths = (micros + 5) / 10;
    char fraction[3] = {static_cast<char>('0' + hundredths / 10 % 10),
                        static_cast<char>('0' + hundredths % 10), 0};
    std::string line = IsPlainMethod(a_request.method) ? a_request.method : "-";
    line += ' ';
    line += known ? a_request.path : std::string("-");
    line += ' ';
    line += std::to_string(a_response.status);
    line += ' ';
    line += t_kind;
    line += ' ';
    line += std::to_string(hundredths / 100);
    line += '.';
    line += fraction;
    line += " ms";
    ServiceLog::Write(line);
}
