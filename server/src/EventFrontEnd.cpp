#include "EventFrontEnd.h"

#include <fcntl.h>

#include "BoundedTaskQueue.h"
#include "EventLoop.h"
#include "ServiceLog.h"

EventFrontEnd::EventFrontEnd(const ServiceConfig& a_config, AnswerFunction a_answer,
                             BlockingFunction a_blocking)
    : m_config(a_config), m_answer(std::move(a_answer)), m_blocking(std::move(a_blocking)),
      // As many connections as the thread-per-connection layer held at most: one per worker and
      // the ones it let wait.
      m_maxConnections(std::max(1, a_config.m_workers + a_config.m_queueLimit))
{
}

EventFrontEnd::~EventFrontEnd()
{
    Stop();
    for (const std::unique_ptr<EventLoop>& loop : m_loops)
        loop->Join();
    if (m_workers) m_workers->shutdown();
}

bool EventFrontEnd::Run(int a_listener)
{
    const int flags = ::fcntl(a_listener, F_GETFL);
    if (flags < 0 || ::fcntl(a_listener, F_SETFL, flags | O_NONBLOCK) != 0)
    {
        ServiceLog::Write("EventFrontEnd: cannot make the listening socket non-blocking");
        return false;
    }
    bool started = true;
    {
        std::lock_guard<std::mutex> lock(m_runMutex);
        m_workers = std::make_unique<BoundedTaskQueue>(m_config.m_workers, m_config.m_queueLimit);
        // One acceptor hands connections out in turn, so every loop gets its share even when they
        // all arrive at once.
        for (int i = 0; i < std::max(1, m_config.m_eventLoops); ++i)
            m_loops.push_back(std::make_unique<EventLoop>(*this, i == 0 ? a_listener : -1));
        for (const std::unique_ptr<EventLoop>& loop : m_loops)
            started = loop->Start() && started;
    }
    if (!started) Stop();
    for (const std::unique_ptr<EventLoop>& loop : m_loops)
        loop->Join();
    // Every loop waited for the answers of its connections, so no task is left that needs one.
    m_workers->shutdown();
    return started;
}

void EventFrontEnd::Stop()
{
    std::lock_guard<std::mutex> lock(m_runMutex);
    m_stopping.store(true);
    for (const std::unique_ptr<EventLoop>& loop : m_loops)
        loop->Wake();
}

bool EventFrontEnd::TakeConnectionSlot()
{
    if (m_connections.fetch_add(1, std::memory_order_relaxed) < m_maxConnections) return true;
    m_connections.fetch_sub(1, std::memory_order_relaxed);
    return false;
}

void EventFrontEnd::HandOut(int a_socket, BufferStream::Addresses a_addresses)
{
    const unsigned next = m_nextLoop.fetch_add(1, std::memory_order_relaxed);
    m_loops[next % m_loops.size()]->HandOver(a_socket, std::move(a_addresses));
}

void EventFrontEnd::RunOnWorker(std::function<void()> a_task)
{
    m_workers->enqueue(std::move(a_task));
}
