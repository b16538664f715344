// Results in an SQLite file: WAL journal with synchronous=FULL, so a post is answered only once
// its commit is on disk. The file belongs to one service while it is open (SQLite's exclusive
// locking: other processes can neither read nor write it), so the copy of the rank aggregate kept
// in memory is provably the one on disk: ranks are answered from it without touching the file.
// Concurrent posts are committed together, one transaction and one sync for all of them.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "GroupCommit.h"
#include "RankCounts.h"
#include "ResultStore.h"

class SqliteResultStore : public ResultStore
{
public:
    // Creates the file, its folder and the tables when missing. nullptr (logged) on failure, when
    // another process has the file open, or when it holds a rank aggregate of another layout.
    static std::unique_ptr<SqliteResultStore> Open(const std::string& a_path);
    ~SqliteResultStore() override;

    std::optional<RankAnswer> Rank(const RunResult& a_result, bool a_post) override;
    bool StoreBatch(const std::vector<RunResult>& a_results) override;
    bool IsHealthy() override;
    bool AnswersRanksFromMemory() const override { return true; }
    void PostWithoutWaiting(const RunResult& a_result, PostDone a_done) override;
    std::optional<std::int64_t> PostRun(const std::string& a_record) override;
    bool GetRun(std::int64_t a_id, std::optional<StoredRun>& a_run) override;
    bool GetRunRecord(std::int64_t a_id, std::optional<std::string>& a_record) override;
    bool GetTopRuns(int a_limit, std::vector<StoredRun>& a_runs) override;
    std::optional<RunJob> TakeRunJob(const std::string& a_owner, int a_leaseSeconds) override;
    bool FinishRunJob(const RunJob& a_job, const std::string& a_owner, const RunVerdict& a_verdict) override;
    void ReleaseRunJob(const RunJob& a_job, const std::string& a_owner) override;

    struct Connection;

private:
    SqliteResultStore(std::unique_ptr<Connection> a_connection, RankCounts a_counts);
    // Stores a_posts in one transaction, then counts them in memory one after the other and sets
    // each one's answer. False (logged, nothing stored) when the transaction failed.
    bool CommitPosts(const std::vector<PendingPost*>& a_posts);

    std::mutex m_connectionMutex;
    std::unique_ptr<Connection> m_connection;
    // Under the connection's mutex: the last run taken for verification, and runs given back.
    std::int64_t m_jobCursor = 0;
    std::vector<std::int64_t> m_jobsAgain;
    // Changed only after a commit, so readers never see a post that is not durable.
    std::shared_mutex m_countsMutex;
    RankCounts m_counts;
    // Posts waiting for the commit that is under way; its committer takes them all next.
    GroupCommit m_groupCommit;
};
