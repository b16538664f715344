// The HTTP server's worker pool: a fixed number of threads and a bounded queue of accepted
// connections waiting for one. When the queue is full the connection is shed on the accepting
// thread: IsShedding() tells the connection handler to answer 503 and close without reading.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class BoundedTaskQueue : public httplib::TaskQueue
{
public:
    BoundedTaskQueue(int a_threads, int a_queueLimit);
    ~BoundedTaskQueue() override;

    void enqueue(std::function<void()> a_task) override;
    // Finishes the queued tasks, then joins the threads.
    void shutdown() override;

    // Connections waiting for a worker.
    int GetWaitingCount() const { return m_waiting.load(); }
    // True on the thread that is shedding a connection right now.
    static bool IsShedding();

private:
    void WorkerLoop();

    const std::size_t m_queueLimit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::atomic<int> m_waiting{0};
    std::size_t m_active = 0; // workers running a task
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
