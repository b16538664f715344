// Results in PostgreSQL, for deployments with several service instances over one database: the
// instances keep no state of their own, every answer comes from the database. A post commits
// before it is answered; the posts an instance receives at once go in one transaction (one sync),
// and the instances' transactions queue on one lock instead of scrambling for the rows they share.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ConnectionPool.h"
#include "ResultStore.h"

class PostgresResultStore : public ResultStore
{
public:
    // Creates the tables when missing (in the first schema of the search path). nullptr (logged)
    // when the server cannot be reached or holds a rank aggregate of another layout.
    static std::unique_ptr<PostgresResultStore> Open(const std::string& a_url, int a_maxConnections);
    ~PostgresResultStore() override;

    std::optional<RankAnswer> Rank(const RunResult& a_result, bool a_post) override;
    bool StoreBatch(const std::vector<RunResult>& a_results) override;
    bool IsHealthy() override;

    struct Connection;

private:
    struct PendingPost;

    PostgresResultStore(const std::string& a_url, int a_maxConnections);
    std::optional<RankAnswer> Post(const RunResult& a_result, std::int64_t a_key);
    // Stores a_posts in one transaction and sets each one's answer as if they came one by one;
    // answers stay empty (logged) when it failed.
    void CommitPosts(const std::vector<PendingPost*>& a_posts);

    ConnectionPool<Connection> m_pool;
    std::mutex m_postMutex;
    std::condition_variable m_postsDone;
    std::vector<PendingPost*> m_pending;
    bool m_committing = false;
};
