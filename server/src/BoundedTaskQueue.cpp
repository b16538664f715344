#include "BoundedTaskQueue.h"

namespace
{
thread_local bool t_shedding = false;
}

BoundedTaskQueue::BoundedTaskQueue(int a_threads, int a_queueLimit)
    : m_queueLimit(static_cast<std::size_t>(a_queueLimit < 0 ? 0 : a_queueLimit))
{
    for (int i = 0; i < (a_threads < 1 ? 1 : a_threads); ++i)
        m_threads.emplace_back([this] { WorkerLoop(); });
}

BoundedTaskQueue::~BoundedTaskQueue()
{
    shutdown();
}

bool BoundedTaskQueue::IsShedding()
{
    return t_shedding;
}

void BoundedTaskQueue::enqueue(std::function<void()> a_task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopping && m_tasks.size() < m_queueLimit + (m_threads.size() - m_active))
        {
            m_tasks.push_back(std::move(a_task));
            m_waiting.store(static_cast<int>(m_tasks.size()));
            m_wake.notify_one();
            return;
        }
    }
    // The task owns an accepted socket: it must run to close it, but in its shedding form.
    t_shedding = true;
    a_task();
    t_shedding = false;
}

void BoundedTaskQueue::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping && m_threads.empty()) return;
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
}

void BoundedTaskQueue::WorkerLoop()
{
    for (;;)
    {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_tasks.empty() || m_stopping; });
            if (m_tasks.empty()) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_waiting.store(static_cast<int>(m_tasks.size()));
            ++m_active;
        }
        task();
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_active;
    }
}
