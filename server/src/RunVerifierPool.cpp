#include "RunVerifierPool.h"

#include <unistd.h>

#include <chrono>

#include "RunCheckProcess.h"
#include "ServiceLog.h"

namespace
{
constexpr int c_failurePauseFactor = 8; // after a failure, wait this many polls before the next job

// Unique across machines and restarts: what a lease is held by.
std::string OwnerPrefix()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    const long long started = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    return std::string(host) + ":" + std::to_string(::getpid()) + ":" + std::to_string(started);
}
} // namespace

RunVerifierPool::RunVerifierPool(ResultStore& a_store, const VerifierConfig& a_config)
    : m_store(a_store), m_config(a_config), m_ownerPrefix(OwnerPrefix())
{
    for (int i = 0; i < std::max(1, m_config.m_jobs); ++i)
        m_threads.emplace_back([this, i] { Work(i); });
}

RunVerifierPool::~RunVerifierPool()
{
    Stop();
}

void RunVerifierPool::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_wakes;
    }
    m_wake.notify_all();
}

void RunVerifierPool::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
}

bool RunVerifierPool::Pause(int a_ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::uint64_t wakes = m_wakes;
    m_wake.wait_for(lock, std::chrono::milliseconds(a_ms), [&] { return m_stopping || m_wakes != wakes; });
    return !m_stopping;
}

void RunVerifierPool::Work(int a_index)
{
    const std::string owner = m_ownerPrefix + ":" + std::to_string(a_index);
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) return;
        }
        std::optional<RunJob> job = m_store.TakeRunJob(owner, m_config.m_leaseSeconds);
        if (!job)
        {
            if (!Pause(m_config.m_pollMs)) return;
            continue;
        }
        ServiceLog::Write("verifier: taken run " + std::to_string(job->m_id) + ", attempt " +
                          std::to_string(job->m_attempts));
        const auto started = std::chrono::steady_clock::now();
        std::optional<RunVerdict> verdict;
        if (job->m_attempts > c_maxAttempts)
            verdict = RunVerdict::Refused(RunVerdict::c_damaged);
        else
            verdict = RunCheckProcess::Check(m_config, job->m_record);
        if (!verdict)
        {
            // The checker is missing or the machine is out of processes: not the record's fault.
            m_store.ReleaseRunJob(*job, owner);
            if (!Pause(m_config.m_pollMs * c_failurePauseFactor)) return;
            continue;
        }
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                .count();
        const std::string what =
            "run " + std::to_string(job->m_id) + " " +
            (verdict->m_verified ? std::string("verified") : "refused: " + verdict->m_reason) + " in " +
            std::to_string(ms) + " ms";
        if (m_store.FinishRunJob(*job, owner, *verdict))
        {
            ++m_verdicts;
            ServiceLog::Write("verifier: " + what);
        }
        else
            ServiceLog::Write("verifier: " + what + ", not written (the lease ran out, or it was decided)");
    }
}
