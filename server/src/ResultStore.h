// Where the stored results live. Every backend keeps the results themselves and the rank
// aggregate (RankTree) in one transaction, so a rank is answered from at most a few dozen
// aggregate rows, never by counting stored results.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RunResult.h"

struct RankAnswer
{
    std::int64_t m_rank = 0;  // 1 + the stored results strictly better than the asked one
    std::int64_t m_count = 0; // stored results
};

class ResultStore
{
public:
    virtual ~ResultStore() = default;

    // The rank of a_result among the stored results. With a_post it is stored first, and the
    // answer comes only once the store has made it durable. None when the store failed (logged).
    // Safe to call from several threads at once.
    virtual std::optional<RankAnswer> Rank(const RunResult& a_result, bool a_post) = 0;
    // Called with a post's answer once it is durable (none when the store failed).
    using PostDone = std::function<void(std::optional<RankAnswer>)>;
    // Stores a_result like Rank() with a post, without waiting: a_done is called with its answer,
    // from the store's committing thread where it has one (both stores do), else at once here.
    virtual void PostWithoutWaiting(const RunResult& a_result, PostDone a_done)
    {
        a_done(Rank(a_result, true));
    }
    // Stores many valid results in one transaction (seeding a store for a benchmark).
    virtual bool StoreBatch(const std::vector<RunResult>& a_results) = 0;
    // The store answers a trivial query.
    virtual bool IsHealthy() = 0;
    // True when Rank() without a post does not wait for the database right now (it is answered
    // from memory). It may change from one moment to the next where the copy is kept fresh.
    virtual bool AnswersRanksFromMemory() const { return false; }

    // "sqlite:PATH" or a "postgresql://" (or "postgres://") connection URL. a_maxConnections bounds
    // the PostgreSQL connections kept open at once (SQLite keeps one). nullptr, with a log line,
    // when it cannot be opened. a_refreshMs: how often a PostgreSQL store refreshes its copy of the
    // aggregate.
    static std::unique_ptr<ResultStore> Open(const std::string& a_database, int a_maxConnections,
                                             int a_refreshMs = 2);
    // The database argument with any password in a URL hidden, for log lines.
    static std::string Describe(const std::string& a_database);
};
