// Verifier threads over a store's queue of posted runs: each takes a pending run, has the checker
// replay it in a child process and writes the verdict, again and again. With SQLite the service
// runs them itself; with PostgreSQL the skirmora-verifier program does (any number of them, on any
// number of machines), each job held under a lease so a verifier that dies loses none.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ResultStore.h"
#include "VerifierConfig.h"

class RunVerifierPool
{
public:
    // Takings of one job after which it is refused without another try: the verifiers holding
    // it died every time.
    static constexpr int c_maxAttempts = 5;

    // a_store must outlive the pool. Starts a_config.m_jobs threads.
    RunVerifierPool(ResultStore& a_store, const VerifierConfig& a_config);
    ~RunVerifierPool();
    RunVerifierPool(const RunVerifierPool&) = delete;
    RunVerifierPool& operator=(const RunVerifierPool&) = delete;

    // A run was posted: idle verifiers look at once instead of at their next poll.
    void Wake();
    // Ends the threads once their current jobs are done (an unfinished job stays pending).
    void Stop();
    // Verdicts written so far.
    std::int64_t GetVerdicts() const { return m_verdicts.load(); }

private:
    void Work(int a_index);
    // Waits a_ms, or less when woken or stopped; false when stopping.
    bool Pause(int a_ms);

    ResultStore& m_store;
    const VerifierConfig m_config;
    const std::string m_ownerPrefix;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::uint64_t m_wakes = 0;
    bool m_stopping = false;
    std::atomic<std::int64_t> m_verdicts{0};
    std::vector<std::thread> m_threads;
};
