// Results in PostgreSQL, for deployments with several service instances over one database. A post
// commits before it is answered, with its answer computed inside its transaction; the posts an
// instance receives at once go in one transaction (one sync), and the instances' transactions
// queue on one lock instead of scrambling for the rows they share.
// Each instance keeps a copy of the rank aggregate that a thread of its own refreshes every few
// milliseconds by reading only the rows changed since (every aggregate row carries a change
// number). A rank from the copy counts every post this instance acknowledged and every post
// another instance acknowledged more than one refresh interval plus one refresh query earlier.
// While the copy cannot be kept that fresh (the database is unreachable, or the refresh lags),
// ranks are read from the database again.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "ConnectionPool.h"
#include "GroupCommit.h"
#include "RankCounts.h"
#include "ResultStore.h"

class PostgresResultStore : public ResultStore
{
public:
    static constexpr int c_defaultRefreshMs = 2;
    // The advisory lock every instance's posts (and seeding) take first; instances of every version
    // over one database must agree on it. It also makes the aggregate's change numbers sound to
    // read incrementally: a transaction draws its numbers only once it holds this lock, and the
    // lock is released only after its commit is visible, so numbers are drawn in commit order and a
    // reader that sees number c also sees every smaller one. Reading "change > highest seen" thus
    // never skips a row that a later-committing transaction numbered lower.
    static constexpr long long c_postLockId = 0x536b6d50;

    // Creates the tables when missing (in the first schema of the search path) and adds the change
    // numbers to an aggregate stored without them. nullptr (logged) when the server cannot be
    // reached or holds a rank aggregate of another layout. a_refreshMs: pause between refreshes.
    static std::unique_ptr<PostgresResultStore> Open(const std::string& a_url, int a_maxConnections,
                                                     int a_refreshMs = c_defaultRefreshMs);
    ~PostgresResultStore() override;

    std::optional<RankAnswer> Rank(const RunResult& a_result, bool a_post) override;
    bool StoreBatch(const std::vector<RunResult>& a_results) override;
    bool IsHealthy() override;
    // False while the copy is not fresh enough: then ranks wait for the database.
    bool AnswersRanksFromMemory() const override;
    void PostWithoutWaiting(const RunResult& a_result, PostDone a_done) override;
    std::optional<std::int64_t> PostRun(const std::string& a_record) override;
    bool GetRun(std::int64_t a_id, std::optional<StoredRun>& a_run) override;
    bool GetRunRecord(std::int64_t a_id, std::optional<std::string>& a_record) override;
    bool GetTopRuns(int a_limit, std::vector<StoredRun>& a_runs) override;
    std::optional<RunJob> TakeRunJob(const std::string& a_owner, int a_leaseSeconds) override;
    bool FinishRunJob(const RunJob& a_job, const std::string& a_owner, const RunVerdict& a_verdict) override;
    void ReleaseRunJob(const RunJob& a_job, const std::string& a_owner) override;
    // Reads the aggregate rows changed since the last refresh into the copy (what the refresh
    // thread does every interval). False (logged once until it works again) when it failed.
    bool Refresh();

    struct Connection;

private:
    // Runs a_work on a pooled connection, again on a fresh one when the connection was lost.
    // False (logged with a_what) when it failed.
    template <class Work> bool WithConnection(const char* a_what, Work&& a_work);
    PostgresResultStore(const std::string& a_url, int a_maxConnections, int a_refreshMs);
    std::optional<RankAnswer> RankFromDatabase(std::int64_t a_key);
    void RefreshLoop();
    std::optional<RankAnswer> Post(const RunResult& a_result, std::int64_t a_key);
    // Stores a_posts in one transaction and sets each one's answer as if they came one by one;
    // answers stay empty (logged) when it failed.
    void CommitPosts(const std::vector<PendingPost*>& a_posts);

    ConnectionPool<Connection> m_pool;
    GroupCommit m_groupCommit;

    // The copy of the aggregate, and the highest change number in it.
    mutable std::shared_mutex m_countsMutex;
    RankCounts m_counts;
    std::int64_t m_highChange = 0;
    // One refresh at a time, so an older read is never applied over a newer one.
    std::mutex m_refreshMutex;
    std::unique_ptr<Connection> m_refreshConnection; // the refresher's own, reopened after a loss
    std::atomic<bool> m_refreshFailing{false};
    std::atomic<std::int64_t> m_lastRefreshStartNs{0}; // steady clock, of the last refresh that worked
    std::chrono::milliseconds m_refreshInterval;
    std::mutex m_stopMutex;
    std::condition_variable m_stopWake;
    bool m_stopping = false;
    const std::string m_url;
    std::thread m_refresher;
};
