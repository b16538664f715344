// Results in an SQLite file: WAL journal with synchronous=FULL, so a post is answered only once
// its commit is on disk. Readers run beside the writer; writers of this process queue on a mutex
// instead of SQLite's busy sleeps.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "ConnectionPool.h"
#include "ResultStore.h"

class SqliteResultStore : public ResultStore
{
public:
    // Creates the file, its folder and the tables when missing. nullptr (logged) on failure or
    // when the file holds a rank aggregate of another layout.
    static std::unique_ptr<SqliteResultStore> Open(const std::string& a_path, int a_maxConnections);
    ~SqliteResultStore() override;

    std::optional<RankAnswer> Rank(const RunResult& a_result, bool a_post) override;
    bool StoreBatch(const std::vector<RunResult>& a_results) override;
    bool IsHealthy() override;

    struct Connection;

private:
    SqliteResultStore(const std::string& a_path, int a_maxConnections);

    ConnectionPool<Connection> m_pool;
    std::mutex m_writeMutex;
};
