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

#include "RunJob.h"
#include "RunResult.h"
#include "RunVerdict.h"
#include "StoredRun.h"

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

    // Posted run records, verified apart from the results above: ranks among verified runs are
    // counted over the runs' own index, never mixed with the posted results. Both stores keep
    // them; a store without them fails every call.
    //
    // Stores a_record as a pending run; its id, the same one whenever the same bytes come again.
    // None when the store failed (logged). Waits for the commit.
    virtual std::optional<std::int64_t> PostRun(const std::string&) { return std::nullopt; }
    // The run a_id into a_run (left empty when there is none). False when the store failed.
    virtual bool GetRun(std::int64_t, std::optional<StoredRun>&) { return false; }
    // The record's bytes of run a_id (left empty when there is none). False when the store failed.
    virtual bool GetRunRecord(std::int64_t, std::optional<std::string>&) { return false; }
    // The best a_limit verified runs, best first, into a_runs. False when the store failed.
    virtual bool GetTopRuns(int, std::vector<StoredRun>&) { return false; }
    // Takes the oldest pending run no one else holds, for a_owner until a_leaseSeconds have passed
    // (a lease another verifier may then take over). None when there is none or the store failed.
    virtual std::optional<RunJob> TakeRunJob(const std::string&, int) { return std::nullopt; }
    // Writes a_verdict on a_job when a_owner still holds it; false when it does not (someone else
    // took it over, or it was decided already) or the store failed. A job not finished is taken again.
    virtual bool FinishRunJob(const RunJob&, const std::string&, const RunVerdict&) { return false; }
    // Gives a_job back undecided (the checker could not be run): it may be taken again at once.
    virtual void ReleaseRunJob(const RunJob&, const std::string&) {}

    // "sqlite:PATH" or a "postgresql://" (or "postgres://") connection URL. a_maxConnections bounds
    // the PostgreSQL connections kept open at once (SQLite keeps one). nullptr, with a log line,
    // when it cannot be opened. a_refreshMs: how often a PostgreSQL store refreshes its copy of the
    // aggregate.
    static std::unique_ptr<ResultStore> Open(const std::string& a_database, int a_maxConnections,
                                             int a_refreshMs = 2);
    // The database argument with any password in a URL hidden, for log lines.
    static std::string Describe(const std::string& a_database);
    // A "postgresql://" (or "postgres://") URL.
    static bool IsPostgres(const std::string& a_database);
};
