// The service's connections served by a few event-loop threads instead of a thread each: every
// loop owns many non-blocking connections, reads what arrives, answers each complete request head
// through the HTTP library (over a BufferStream) and writes the answers back in order. Requests
// that may wait on the database (posts, health checks, every request of a shared database) go to
// a bounded worker pool, so one slow commit never holds up the other connections of a loop.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include <httplib.h>

#include "BufferStream.h"
#include "ServiceConfig.h"

class BoundedTaskQueue;
class EventLoop;

class EventFrontEnd
{
public:
    // Answers the one request a_stream holds; a_last asks for Connection: close. Sets a_close
    // when the connection must not carry another request.
    using AnswerFunction = std::function<void(httplib::Stream& a_stream, bool a_last, bool& a_close)>;
    // True when the request with this head may block (it is then answered on a worker).
    using BlockingFunction = std::function<bool(std::string_view a_head)>;

    // The answer sent, without reading the request, when no more connections or work fit.
    static constexpr std::string_view c_busyAnswer =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n"
        "Retry-After: 1\r\nConnection: close\r\n\r\nbusy\n";

    EventFrontEnd(const ServiceConfig& a_config, AnswerFunction a_answer, BlockingFunction a_blocking);
    ~EventFrontEnd();
    EventFrontEnd(const EventFrontEnd&) = delete;
    EventFrontEnd& operator=(const EventFrontEnd&) = delete;

    // Serves the bound, listening a_listener until Stop(), then finishes the answers in flight
    // and closes every connection. False (logged) when the loops could not be started.
    bool Run(int a_listener);
    // Stops accepting; safe from any thread, also before Run().
    void Stop();

    // For the loops.
    const ServiceConfig& GetConfig() const { return m_config; }
    bool IsStopping() const { return m_stopping.load(std::memory_order_relaxed); }
    void Answer(httplib::Stream& a_stream, bool a_last, bool& a_close) const
    {
        m_answer(a_stream, a_last, a_close);
    }
    bool IsBlocking(std::string_view a_head) const { return m_blocking(a_head); }
    // A place for one more connection; false when the bound is reached.
    bool TakeConnectionSlot();
    void ReleaseConnectionSlot() { m_connections.fetch_sub(1, std::memory_order_relaxed); }
    // Gives an accepted connection to the next loop in turn.
    void HandOut(int a_socket, BufferStream::Addresses a_addresses);
    // Runs a_task on a worker, or right here (with BoundedTaskQueue::IsShedding()) when the pool
    // and its queue are full.
    void RunOnWorker(std::function<void()> a_task);

private:
    const ServiceConfig m_config;
    const AnswerFunction m_answer;
    const BlockingFunction m_blocking;
    const int m_maxConnections;
    std::atomic<int> m_connections{0};
    std::atomic<unsigned> m_nextLoop{0};
    std::atomic<bool> m_stopping{false};
    std::mutex m_runMutex; // Stop() against the loops being made
    std::unique_ptr<BoundedTaskQueue> m_workers;
    std::vector<std::unique_ptr<EventLoop>> m_loops;
};
