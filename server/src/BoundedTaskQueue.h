// The service's worker pool: a fixed number of threads for the requests that may wait on the
// database, and a bounded queue of tasks waiting for one. A full queue refuses the task, and the
// caller answers 503 at once instead of letting the client wait without bound.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class BoundedTaskQueue
{
public:
    BoundedTaskQueue(int a_threads, int a_queueLimit);
    ~BoundedTaskQueue();
    BoundedTaskQueue(const BoundedTaskQueue&) = delete;
    BoundedTaskQueue& operator=(const BoundedTaskQueue&) = delete;

    // Queues a_task for a worker; false (a_task dropped) when every worker is busy and the queue
    // is full, or after Shutdown().
    bool TryEnqueue(std::function<void()> a_task);
    // Finishes the queued tasks, then joins the threads.
    void Shutdown();

private:
    void WorkerLoop();

    const std::size_t m_queueLimit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::size_t m_active = 0; // workers running a task
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
