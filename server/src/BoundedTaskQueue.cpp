/*
 * Workers sleep on one condition variable and take tasks in arrival order. The mutex guards the
 * queue, the busy count and the stop flag, and is released while a task runs.
 */
#include "BoundedTaskQueue.h"

BoundedTaskQueue::BoundedTaskQueue(int a_threads, int a_queueLimit)
    : m_queueLimit(static_cast<std::size_t>(a_queueLimit < 0 ? 0 : a_queueLimit))
{
    for (int i = 0; i < (a_threads < 1 ? 1 : a_threads); ++i)
        m_threads.emplace_back([this] { WorkerLoop(); });
}

BoundedTaskQueue::~BoundedTaskQueue()
{
    Shutdown();
}

bool BoundedTaskQueue::TryEnqueue(std::function<void()> a_task)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Idle workers add to the room: with 4 threads, 3 of them busy, and a limit of 2, 3 tasks may
    // wait. The stop flag is tested first, so m_threads is not read here while Shutdown() clears
    // it.
    if (m_stopping || m_tasks.size() >= m_queueLimit + (m_threads.size() - m_active)) return false;
    m_tasks.push_back(std::move(a_task));
    m_wake.notify_one();
    return true;
}

void BoundedTaskQueue::Shutdown()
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
            // Waking with nothing queued means stopping; tasks still queued keep the worker going
            // after the flag is set.
            if (m_tasks.empty()) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            ++m_active;
        }
        task();
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_active;
    }
}
