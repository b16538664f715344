// Results in PostgreSQL, for deployments with several service instances over one database: the
// instances keep no state of their own, every answer comes from the database. A post commits
// before it is answered; concurrent posts lock the aggregate rows they share in one order, so they
// queue instead of deadlocking.
#pragma once

#include <memory>
#include <string>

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
    PostgresResultStore(const std::string& a_url, int a_maxConnections);

    ConnectionPool<Connection> m_pool;
};
