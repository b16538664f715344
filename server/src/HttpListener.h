// The service's connections on a few Boost.Asio event loops: one thread and one io_context each,
// holding many thousands of non-blocking connections between them. The first loop accepts and
// hands connections out in turn. Fairness between clients: one address holds at most
// m_connectionsPerClient connections (more get 503 at once), and when the service holds all it
// may, an idle connection makes way for a new one, else the one that has been reading a request
// the longest; only a request being answered is never cut off. Requests that may wait on the
// database go to a bounded worker pool, so a slow commit never holds up a loop.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ServiceConfig.h"

class BoundedTaskQueue;
class HighscoreServer;
class HttpConnection;

class HttpListener
{
public:
    using Clock = std::chrono::steady_clock;

    // What a connection is doing, in the order in which connections make way for new ones.
    enum eActivity
    {
        eIdle,    // no request, or kept alive between requests
        eReading, // part of a request head has come
        eBusy,    // a request is being answered
        eActivityCount
    };

    // One event loop: its connections, listed by activity, each list oldest first.
    struct Loop
    {
        boost::asio::io_context context{1};
        boost::asio::steady_timer sweep{context};
        std::array<std::list<std::shared_ptr<HttpConnection>>, eActivityCount> connections;
        std::size_t count = 0;
        std::thread thread;
    };

    // a_server outlives the listener.
    HttpListener(const ServiceConfig& a_config, HighscoreServer& a_server, int a_loops);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds and listens; false (logged) when the address is taken or invalid. Port 0 picks one.
    bool Bind(const std::string& a_host, int a_port);
    int GetPort() const { return m_port; }
    // Serves until Stop(), then finishes the answers in flight and closes every connection.
    bool Run();
    // Stops accepting; safe from any thread, also before Run().
    void Stop();

    // For the connections.
    const ServiceConfig& GetConfig() const { return m_config; }
    HighscoreServer& GetServer() { return m_server; }
    bool IsStopping() const { return m_stopping.load(std::memory_order_relaxed); }
    // Runs a_task on a worker; false when the pool and its queue are full.
    bool RunOnWorker(std::function<void()> a_task);
    // Bytes of request bodies held at once, all connections together: a_bytes more are taken when
    // they fit under the cap, else false.
    bool ReserveBodyBytes(std::size_t a_bytes);
    void ReleaseBodyBytes(std::size_t a_bytes) { m_bodyBytes.fetch_sub(a_bytes); }
    // A connection of a_peer on a_loop has closed.
    void Released(Loop& a_loop, const std::string& a_peer);

private:
    void Accept();
    // a_loop takes the new connection; when the service is full, one of its connections makes way,
    // or, when none of them may, the next loop is asked (a_asked loops were asked before).
    void Adopt(std::size_t a_loop, boost::asio::ip::tcp::socket a_socket, std::string a_peer,
               std::size_t a_asked);
    void ArmSweep(Loop& a_loop);
    void Sweep(Loop& a_loop);
    void ArmRefusalLog();
    // Takes a place for a connection of a_peer; false when it holds as many as it may.
    bool TakeClientPlace(const std::string& a_peer);

    const ServiceConfig m_config;
    HighscoreServer& m_server;
    std::vector<std::unique_ptr<Loop>> m_loops;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_acceptAgain;
    boost::asio::steady_timer m_refusalTimer;
    Clock::time_point m_refusalsSince;
    int m_port = 0;
    std::size_t m_maxConnections = 1;
    std::atomic<std::size_t> m_connections{0};
    std::size_t m_nextLoop = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::size_t> m_bodyBytes{0};
    std::unique_ptr<BoundedTaskQueue> m_workers;
    std::mutex m_clientsMutex;
    std::unordered_map<std::string, int> m_clients; // connections held per address
};
