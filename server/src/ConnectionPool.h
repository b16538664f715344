// Database connections shared by the worker threads: at most a fixed number open at once, each
// used by one thread at a time, kept open between requests. A broken connection is dropped and
// the next request opens a fresh one.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

template <class T> class ConnectionPool
{
public:
    // Opens a connection; nullptr (after logging why) when it cannot.
    using Factory = std::function<std::unique_ptr<T>()>;

    class Lease
    {
    public:
        Lease(ConnectionPool* a_pool, std::unique_ptr<T> a_connection)
            : m_pool(a_pool), m_connection(std::move(a_connection))
        {
        }
        Lease(Lease&& a_other) noexcept
            : m_pool(std::exchange(a_other.m_pool, nullptr)), m_connection(std::move(a_other.m_connection))
        {
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease()
        {
            if (m_pool) m_pool->Return(std::move(m_connection));
        }

        T* operator->() const { return m_connection.get(); }
        T& operator*() const { return *m_connection; }
        explicit operator bool() const { return m_connection != nullptr; }
        // The connection is unusable: close it instead of keeping it.
        void Discard() { m_connection.reset(); }

    private:
        ConnectionPool* m_pool;
        std::unique_ptr<T> m_connection;
    };

    ConnectionPool(int a_maxOpen, Factory a_factory)
        : m_maxOpen(a_maxOpen < 1 ? 1 : a_maxOpen), m_factory(std::move(a_factory))
    {
    }

    // Waits while every connection is in use. The lease is empty when opening one failed.
    Lease Acquire()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_idle.empty() || m_open < m_maxOpen; });
            if (!m_idle.empty())
            {
                std::unique_ptr<T> connection = std::move(m_idle.back());
                m_idle.pop_back();
                return Lease(this, std::move(connection));
            }
            ++m_open;
        }
        return Lease(this, m_factory());
    }

private:
    void Return(std::unique_ptr<T> a_connection)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (a_connection)
                m_idle.push_back(std::move(a_connection));
            else
                --m_open;
        }
        m_changed.notify_one();
    }

    const int m_maxOpen;
    const Factory m_factory;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<T>> m_idle;
    int m_open = 0;
};
