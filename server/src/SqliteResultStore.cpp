/*
 * Keeps run results and posted run records in one SQLite file and answers ranks from counts held
 * in memory. Open creates the tables, loads rank_tree into a RankCounts and prepares the
 * statements that the other methods reuse. A result is written together with the node sums it
 * changes in one transaction, by CommitPosts or StoreBatch, and is added to the counts in memory
 * only after the commit. A posted record takes another path: PostRun stores it as pending,
 * TakeRunJob hands it to a verifier, FinishRunJob writes the verdict, and GetRun and GetTopRuns
 * read the outcome. One mutex guards the connection and the job queue, a second the counts, and no
 * method here holds both at once.
 */
#include "SqliteResultStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include "RankTree.h"
#include "RecordDigest.h"
#include "ServiceLog.h"

namespace
{
constexpr int c_busyTimeoutMs = 5000; // a service on the same file that is just stopping

// Runs on each open, hence IF NOT EXISTS throughout. Both indexes on runs are partial:
// runs_pending holds only the queue, and runs_verified has the very order in which topRuns lists,
// so its LIMIT can be met without sorting. The queries must keep the state as a literal, because
// SQLite cannot match a bound parameter to a partial index's condition.
const char* const c_schema =
    "CREATE TABLE IF NOT EXISTS results("
    " id INTEGER PRIMARY KEY, days INTEGER NOT NULL,"
    " kills INTEGER NOT NULL, deaths INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS rank_tree(node INTEGER PRIMARY KEY, n INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    // Posted run records and their verification; balance is kills - deaths, kept for the index.
    "CREATE TABLE IF NOT EXISTS runs(id INTEGER PRIMARY KEY, digest BLOB NOT NULL UNIQUE,"
    " record BLOB NOT NULL, state TEXT NOT NULL DEFAULT 'pending'"
    " CHECK(state IN ('pending', 'verified', 'refused')),"
    " days INTEGER, kills INTEGER, deaths INTEGER, balance INTEGER, reason TEXT,"
    " posted_at INTEGER NOT NULL, verified_at INTEGER);"
    "CREATE INDEX IF NOT EXISTS runs_pending ON runs(id) WHERE state = 'pending';"
    "CREATE INDEX IF NOT EXISTS runs_verified ON runs(days, balance DESC, id) WHERE state = 'verified';";

std::int64_t UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A prepared statement, reset after every use.
class Statement
{
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Finalizing a null statement does nothing, so a Connection whose Init or PrepareAll failed
    // halfway can be destroyed like a complete one.
    ~Statement() { sqlite3_finalize(m_stmt); }

    bool Prepare(sqlite3* a_db, const char* a_sql)
    {
        // The persistent flag tells SQLite that the statement will be kept for long, so it does
        // not take scarce lookaside memory for it.
        return sqlite3_prepare_v3(a_db, a_sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) == SQLITE_OK;
    }
    // Runs to completion; true when it finished without error.
    bool Run()
    {
        int rc;
        // Rows are thrown away, so this suits writes, transaction commands and the ping;
        // statements whose rows matter are stepped through StepRow.
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW)
        {
        }
        // The reset leaves the bound values in place, so a caller of Run has to bind each
        // parameter again before the next one, as AddToNode and InsertResult do.
        sqlite3_reset(m_stmt);
        return rc == SQLITE_DONE;
    }
    sqlite3_stmt* Get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};
} // namespace

// The database handle with its prepared statements. The handle is opened without SQLite's own
// mutex, so after Open each use has to hold m_connectionMutex.
struct SqliteResultStore::Connection
{
    sqlite3* db = nullptr;
    Statement beginWrite, commit, rollback, addNode, insertResult, ping;
    Statement insertRun, getRun, getRecord, runsBetter, runsVerified, topRuns, nextJob, jobAgain, finishJob;

    // This body runs before the Statement members are destroyed. sqlite3_close_v2 accepts that and
    // frees the connection once the last statement is finalized; plain sqlite3_close would refuse
    // while statements exist and leave the file open.
    ~Connection() { sqlite3_close_v2(db); }

    // SQLite leaves the handle null only when it cannot allocate it. After another kind of open
    // failure the handle exists, carries the message and still has to be closed.
    std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    bool Exec(const char* a_sql) { return sqlite3_exec(db, a_sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    bool Init(const std::string& a_path)
    {
        if (sqlite3_open_v2(a_path.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return false;
        sqlite3_busy_timeout(db, c_busyTimeoutMs);
        // Exclusive before the journal mode: then WAL keeps its index in this process's memory and
        // the lock taken on the first write lasts until the connection closes.
        return Exec("PRAGMA locking_mode=EXCLUSIVE") && Exec("PRAGMA journal_mode=WAL") &&
               Exec("PRAGMA synchronous=FULL");
    }

    // Needs the tables, since SQLite compiles each statement against the schema; Open therefore
    // calls it after its COMMIT. The first statement that fails ends the chain. In finishJob the
    // condition on 'pending' lets only the first verdict for a run change its row.
    bool PrepareAll()
    {
        return beginWrite.Prepare(db, "BEGIN IMMEDIATE") && commit.Prepare(db, "COMMIT") &&
               rollback.Prepare(db, "ROLLBACK") &&
               addNode.Prepare(db, "INSERT INTO rank_tree(node, n) VALUES(?1, ?2)"
                                   " ON CONFLICT(node) DO UPDATE SET n = n + excluded.n") &&
               insertResult.Prepare(db, "INSERT INTO results(days, kills, deaths) VALUES(?1, ?2, ?3)") &&
               ping.Prepare(db, "SELECT 1") &&
               // The update that changes nothing makes RETURNING give the id of a record posted before.
               insertRun.Prepare(
                   db, "INSERT INTO runs(digest, record, posted_at) VALUES(?1, ?2, ?3)"
                       " ON CONFLICT(digest) DO UPDATE SET digest = excluded.digest RETURNING id") &&
               getRun.Prepare(db, "SELECT state, days, kills, deaths, reason, posted_at, verified_at"
                                  " FROM runs WHERE id = ?1") &&
               getRecord.Prepare(db, "SELECT record FROM runs WHERE id = ?1") &&
               runsBetter.Prepare(db, "SELECT COUNT(*) FROM runs WHERE state = 'verified'"
                                      " AND (days < ?1 OR (days = ?1 AND balance > ?2))") &&
               runsVerified.Prepare(db, "SELECT COUNT(*) FROM runs WHERE state = 'verified'") &&
               topRuns.Prepare(db, "SELECT id, days, kills, deaths, posted_at, verified_at FROM runs"
                                   " WHERE state = 'verified' ORDER BY days, balance DESC, id LIMIT ?1") &&
               nextJob.Prepare(db, "SELECT id, record FROM runs WHERE state = 'pending' AND id > ?1"
                                   " ORDER BY id LIMIT 1") &&
               jobAgain.Prepare(db, "SELECT id, record FROM runs WHERE state = 'pending' AND id = ?1") &&
               finishJob.Prepare(db, "UPDATE runs SET state = ?2, days = ?3, kills = ?4, deaths = ?5,"
                                     " balance = ?4 - ?5, reason = ?6, verified_at = ?7"
                                     " WHERE id = ?1 AND state = 'pending'");
    }

    // Adds to a node's stored sum or creates the node: a node at 5 given 3 becomes 8, a missing
    // one starts at 3. It belongs inside the transaction that inserts the results, or the sums and
    // the rows could part ways.
    bool AddToNode(std::int64_t a_node, std::int64_t a_add)
    {
        sqlite3_bind_int64(addNode.Get(), 1, a_node);
        sqlite3_bind_int64(addNode.Get(), 2, a_add);
        return addNode.Run();
    }

    bool InsertResult(const RunResult& a_result)
    {
        sqlite3_bind_int(insertResult.Get(), 1, a_result.m_days);
        sqlite3_bind_int(insertResult.Get(), 2, a_result.m_kills);
        sqlite3_bind_int(insertResult.Get(), 3, a_result.m_deaths);
        return insertResult.Run();
    }
};

// m_groupCommit is declared last, so the mutexes, the connection and the counts that CommitPosts
// uses all exist before its callback can run.
SqliteResultStore::SqliteResultStore(std::unique_ptr<Connection> a_connection, RankCounts a_counts)
    : m_connection(std::move(a_connection)), m_counts(std::move(a_counts)),
      m_groupCommit([this](const std::vector<PendingPost*>& a_batch) { CommitPosts(a_batch); })
{
}

// Defined here and not in the header because destroying the unique_ptr needs the complete
// Connection type.
SqliteResultStore::~SqliteResultStore()
{
    // The committing thread uses the connection and the counts.
    m_groupCommit.Stop();
}

std::unique_ptr<SqliteResultStore> SqliteResultStore::Open(const std::string& a_path)
{
    // Before the first connection: no global memory statistics (a process-wide mutex taken on
    // every allocation), and no locking inside the connection, which one thread uses at a time.
    static const bool s_configured = []
    {
        // sqlite3_config is accepted only before the library is initialized, so both calls precede
        // sqlite3_initialize. The static runs this once per process, and its result, failure
        // included, holds for each later Open.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    if (!s_configured)
    {
        ServiceLog::Write("SqliteResultStore: the SQLite library does not start");
        return nullptr;
    }
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(a_path).parent_path();
    // The error code is not looked at: a folder that could not be made shows up as a failed open
    // just below. A bare file name has an empty parent and needs no folder.
    if (!parent.empty()) std::filesystem::create_directories(parent, error);

    auto c = std::make_unique<Connection>();
    if (!c->Init(a_path))
    {
        ServiceLog::Write("SqliteResultStore: cannot open the database: " + c->Error());
        return nullptr;
    }
    // The first write takes the exclusive lock, held until the connection closes.
    if (!c->Exec("BEGIN IMMEDIATE") || !c->Exec(c_schema))
    {
        ServiceLog::Write(
            "SqliteResultStore: cannot create the tables (is another process using the file?): " +
            c->Error());
        // Returning destroys the connection, and closing it rolls back the transaction that is
        // still open.
        return nullptr;
    }
    // The layout the aggregate was built with; a fresh file takes ours.
    sqlite3_stmt* stmt = nullptr;
    std::int64_t layout = RankTree::c_layoutId;
    // A fresh file stores our layout id and returns it. A file that already has the key sets its
    // value to itself, which changes nothing but makes RETURNING give the stored one: with 1 in
    // the file and 2 in the program, layout becomes 1 and the comparison below refuses the file.
    if (sqlite3_prepare_v2(c->db,
                           "INSERT INTO meta(key, value) VALUES('rank_layout', ?1)"
                           " ON CONFLICT(key) DO UPDATE SET value = value RETURNING value",
                           -1, &stmt, nullptr) == SQLITE_OK)
    {
        sqlite3_bind_int64(stmt, 1, RankTree::c_layoutId);
        if (sqlite3_step(stmt) == SQLITE_ROW) layout = sqlite3_column_int64(stmt, 0);
    }
    // Has to come before COMMIT: the insert was stepped to its row but not to its end, and SQLite
    // refuses to commit while a writing statement is in progress.
    sqlite3_finalize(stmt);
    if (!c->Exec("COMMIT"))
    {
        ServiceLog::Write("SqliteResultStore: cannot create the tables: " + c->Error());
        return nullptr;
    }
    if (layout != RankTree::c_layoutId)
    {
        ServiceLog::Write("SqliteResultStore: the database holds a rank aggregate of another layout");
        return nullptr;
    }
    RankCounts counts;
    bool loaded = sqlite3_prepare_v2(c->db, "SELECT node, n FROM rank_tree", -1, &stmt, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (loaded && (rc = sqlite3_step(stmt)) == SQLITE_ROW)
        counts.AddToNode(sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1));
    sqlite3_finalize(stmt);
    // The loop also ends on a read error. Only SQLITE_DONE shows that all nodes were added; a
    // partial load would give wrong ranks for as long as the store is open.
    if (!loaded || rc != SQLITE_DONE || !c->PrepareAll())
    {
        ServiceLog::Write("SqliteResultStore: cannot read the rank aggregate: " + c->Error());
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<SqliteResultStore>(new SqliteResultStore(std::move(c), std::move(counts)));
}

// Without a_post the result is only measured against the counts and not added; the shared lock
// lets such requests run side by side. With a_post it goes through m_groupCommit, and the answer
// is the one CommitPosts sets. A negative key gives no answer and stores nothing.
std::optional<RankAnswer> SqliteResultStore::Rank(const RunResult& a_result, bool a_post)
{
    const std::int64_t key = RankTree::KeyOf(a_result);
    if (key < 0) return std::nullopt;
    if (!a_post)
    {
        std::shared_lock<std::shared_mutex> lock(m_countsMutex);
        return m_counts.RankOf(key);
    }

    return m_groupCommit.Post(a_result, key);
}

// When the key is negative or Submit refuses, a_done gets an empty answer on the calling thread,
// before this method returns. It is not moved into Submit because it may still be needed here.
void SqliteResultStore::PostWithoutWaiting(const RunResult& a_result, PostDone a_done)
{
    const std::int64_t key = RankTree::KeyOf(a_result);
    if (key < 0 || !m_groupCommit.Submit(a_result, key, a_done)) a_done(std::nullopt);
}

bool SqliteResultStore::CommitPosts(const std::vector<PendingPost*>& a_posts)
{
    // Sums the additions per node, so a node shared by several posts is written once: if two posts
    // both touch node 7, it gets a single upsert that adds 2.
    std::unordered_map<std::int64_t, std::int64_t> added;
    for (const PendingPost* post : a_posts)
        for (std::int64_t node : RankTree::UpdateNodes(post->key))
            ++added[node];
    {
        // The inner block ends this lock before the counts are locked, so rank requests wait for
        // the short update in memory but not for the commit's sync to disk.
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        Connection& c = *m_connection;
        bool ok = c.beginWrite.Run();
        for (std::size_t i = 0; ok && i < a_posts.size(); ++i)
            ok = c.InsertResult(a_posts[i]->result);
        for (auto it = added.begin(); ok && it != added.end(); ++it)
            ok = c.AddToNode(it->first, it->second);
        ok = ok && c.commit.Run();
        if (!ok)
        {
            // Logged before the rollback, which would replace the connection's error message with
            // its own outcome.
            ServiceLog::Write("SqliteResultStore: post failed: " + c.Error());
            // Some errors, such as a full disk, can make SQLite roll back by itself, and a failed
            // BEGIN opens nothing. Autocommit is off only while a transaction is open, so ROLLBACK
            // runs just when there is one to end.
            if (!sqlite3_get_autocommit(c.db)) c.rollback.Run();
            return false;
        }
    }
    // In the order they were taken: each answer counts the posts before it, as if one by one.
    std::unique_lock<std::shared_mutex> lock(m_countsMutex);
    for (PendingPost* post : a_posts)
    {
        // Inserting comes before asking, so each post is itself among the counts its answer is
        // drawn from. Of two equal posts in a batch, the first answer leaves out the second post,
        // while the second answer includes both.
        m_counts.Insert(post->key);
        post->answer = m_counts.RankOf(post->key);
    }
    return true;
}

// All or nothing: the keys are worked out before the transaction begins, so one result with a
// negative key refuses the whole batch with nothing written. An empty batch commits an empty
// transaction and returns true.
bool SqliteResultStore::StoreBatch(const std::vector<RunResult>& a_results)
{
    std::unordered_map<std::int64_t, std::int64_t> added;
    for (const RunResult& result : a_results)
    {
        const std::int64_t key = RankTree::KeyOf(result);
        if (key < 0) return false;
        for (std::int64_t node : RankTree::UpdateNodes(key))
            ++added[node];
    }
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        Connection& c = *m_connection;
        bool ok = c.beginWrite.Run();
        for (std::size_t i = 0; ok && i < a_results.size(); ++i)
            ok = c.InsertResult(a_results[i]);
        for (auto it = added.begin(); ok && it != added.end(); ++it)
            ok = c.AddToNode(it->first, it->second);
        ok = ok && c.commit.Run();
        if (!ok)
        {
            ServiceLog::Write("SqliteResultStore: batch failed: " + c.Error());
            if (!sqlite3_get_autocommit(c.db)) c.rollback.Run();
            return false;
        }
    }
    // Nobody waits for single answers here, so the sums just written to disk are added node by
    // node. The lock spans the whole loop, or a reader could see a batch counted in some nodes and
    // not yet in others.
    std::unique_lock<std::shared_mutex> lock(m_countsMutex);
    for (const auto& [node, n] : added)
        m_counts.AddToNode(node, n);
    return true;
}

// The statement reads no table, so it tests that the connection can run one. It shares the
// connection's mutex and so waits for a commit under way.
bool SqliteResultStore::IsHealthy()
{
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    return m_connection->ping.Run();
}

namespace
{
// One row of a statement run to its end: true with the row at hand, false when done or failed
// (a_failed tells which).
bool StepRow(sqlite3_stmt* a_stmt, bool& a_failed)
{
    const int rc = sqlite3_step(a_stmt);
    // Set anew by each call, so it describes the latest step only: SQLITE_DONE clears it, while
    // SQLITE_BUSY or SQLITE_FULL sets it.
    a_failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    return rc == SQLITE_ROW;
}

// Copies the bytes, because SQLite's pointer is valid only until the next step or reset. The
// length comes from SQLite, so zero bytes inside a record survive. NULL and an empty blob both
// give an empty string.
std::string ColumnBytes(sqlite3_stmt* a_stmt, int a_column)
{
    const void* bytes = sqlite3_column_blob(a_stmt, a_column);
    const int size = sqlite3_column_bytes(a_stmt, a_column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string();
}

// Ends at the first zero byte. NULL becomes an empty string, as for the reason of a run that was
// not refused.
std::string ColumnText(sqlite3_stmt* a_stmt, int a_column)
{
    const unsigned char* text = sqlite3_column_text(a_stmt, a_column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Resets a statement on every way out of a scope.
struct ResetOnExit
{
    sqlite3_stmt* stmt;
    ~ResetOnExit()
    {
        sqlite3_reset(stmt);
        // A reset alone keeps the bindings. FinishRunJob leaves some parameters unbound to store
        // NULL, and without this they would carry over the values of the previous verdict.
        sqlite3_clear_bindings(stmt);
    }
};
} // namespace

// Posting the same record again returns the id of the first post and leaves its state and
// posted_at as they were.
std::optional<std::int64_t> SqliteResultStore::PostRun(const std::string& a_record)
{
    const std::string digest = RecordDigest::Of(a_record);
    if (digest.empty()) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    Connection& c = *m_connection;
    sqlite3_stmt* stmt = c.insertRun.Get();
    ResetOnExit reset{stmt};
    // SQLITE_STATIC makes SQLite use our memory without a copy. That holds because the bindings
    // are cleared by the reset guard, which is destroyed before digest and before the caller's
    // record can go.
    sqlite3_bind_blob(stmt, 1, digest.data(), static_cast<int>(digest.size()), SQLITE_STATIC);
    sqlite3_bind_blob(stmt, 2, a_record.data(), static_cast<int>(a_record.size()), SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 3, UnixNow());
    bool failed = false;
    if (!StepRow(stmt, failed))
    {
        ServiceLog::Write("SqliteResultStore: storing a run failed: " + c.Error());
        return std::nullopt;
    }
    const std::int64_t id = sqlite3_column_int64(stmt, 0);
    // The row with the id arrives before the statement has ended, and outside an explicit
    // transaction its commit happens at the end. The second step brings that about, so the id is
    // returned only once the record is committed.
    if (StepRow(stmt, failed) || failed)
    {
        ServiceLog::Write("SqliteResultStore: storing a run failed: " + c.Error());
        return std::nullopt;
    }
    return id;
}

// Three outcomes: true with a run, true with a_run empty when there is no such id, and false when
// a query failed. a_run is filled last, so a failure leaves it empty. The queries share one hold
// of the mutex, so rank and count belong to the same state of the table.
bool SqliteResultStore::GetRun(std::int64_t a_id, std::optional<StoredRun>& a_run)
{
    a_run.reset();
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    Connection& c = *m_connection;
    bool failed = false;
    StoredRun run;
    {
        sqlite3_stmt* stmt = c.getRun.Get();
        ResetOnExit reset{stmt};
        sqlite3_bind_int64(stmt, 1, a_id);
        if (!StepRow(stmt, failed)) return !failed;
        run.m_id = a_id;
        run.m_state = ColumnText(stmt, 0);
        // Days is NULL until a verdict brings figures, and stays so when the checker could not
        // tell them. SQLite reads NULL as 0, so the zeros mean something only when m_known is
        // true.
        run.m_known = sqlite3_column_type(stmt, 1) != SQLITE_NULL;
        run.m_days = sqlite3_column_int(stmt, 1);
        run.m_kills = sqlite3_column_int(stmt, 2);
        run.m_deaths = sqlite3_column_int(stmt, 3);
        run.m_reason = ColumnText(stmt, 4);
        run.m_postedAt = sqlite3_column_int64(stmt, 5);
    }
    if (run.m_state == "verified")
    {
        sqlite3_stmt* better = c.runsBetter.Get();
        ResetOnExit resetBetter{better};
        sqlite3_bind_int(better, 1, run.m_days);
        sqlite3_bind_int(better, 2, run.m_kills - run.m_deaths);
        if (!StepRow(better, failed)) return false;
        // Fewer days is better, then the higher balance. With 10 days, 7 kills and 3 deaths the
        // balance is 4: a run of 9 days and one of 10 days with balance 5 are better, which gives
        // rank 3. A run equal in both is not counted, so equals share a rank.
        run.m_rank = 1 + sqlite3_column_int64(better, 0);
        sqlite3_stmt* all = c.runsVerified.Get();
        ResetOnExit resetAll{all};
        if (!StepRow(all, failed)) return false;
        run.m_count = sqlite3_column_int64(all, 0);
    }
    a_run = std::move(run);
    return true;
}

// True with a_record empty means that no run has this id; false means that the query failed.
bool SqliteResultStore::GetRunRecord(std::int64_t a_id, std::optional<std::string>& a_record)
{
    a_record.reset();
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    sqlite3_stmt* stmt = m_connection->getRecord.Get();
    ResetOnExit reset{stmt};
    sqlite3_bind_int64(stmt, 1, a_id);
    bool failed = false;
    if (StepRow(stmt, failed)) a_record = ColumnBytes(stmt, 0);
    return !failed;
}

// Best first, with equal runs in the order of their ids. Rank and count stay 0 in these entries.
// On false, a_runs may hold the rows read before the failure. SQLite takes a negative limit as no
// limit.
bool SqliteResultStore::GetTopRuns(int a_limit, std::vector<StoredRun>& a_runs)
{
    a_runs.clear();
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    sqlite3_stmt* stmt = m_connection->topRuns.Get();
    ResetOnExit reset{stmt};
    sqlite3_bind_int(stmt, 1, a_limit);
    bool failed = false;
    while (StepRow(stmt, failed))
    {
        StoredRun run;
        run.m_id = sqlite3_column_int64(stmt, 0);
        run.m_state = "verified";
        run.m_known = true;
        run.m_days = sqlite3_column_int(stmt, 1);
        run.m_kills = sqlite3_column_int(stmt, 2);
        run.m_deaths = sqlite3_column_int(stmt, 3);
        run.m_postedAt = sqlite3_column_int64(stmt, 4);
        a_runs.push_back(std::move(run));
    }
    return !failed;
}

std::optional<RunJob> SqliteResultStore::TakeRunJob(const std::string&, int)
{
    // One process holds the file, so the jobs its verifiers hold need no lease: the cursor passes
    // each pending run once (a restart starts it again at the oldest), and a job given back is
    // taken again from its own list, never by moving the cursor back over jobs still held.
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    // An empty result means either that no row matched or that the query failed; only the failure
    // is logged. Both queries return id and record in the same columns, so one function serves
    // them.
    const auto take = [&](Statement& a_query, std::int64_t a_bound) -> std::optional<RunJob>
    {
        sqlite3_stmt* stmt = a_query.Get();
        ResetOnExit reset{stmt};
        sqlite3_bind_int64(stmt, 1, a_bound);
        bool failed = false;
        if (!StepRow(stmt, failed))
        {
            if (failed) ServiceLog::Write("SqliteResultStore: taking a run failed: " + m_connection->Error());
            return std::nullopt;
        }
        RunJob job;
        job.m_id = sqlite3_column_int64(stmt, 0);
        job.m_record = ColumnBytes(stmt, 1);
        job.m_attempts = 1;
        return job;
    };
    // Runs given back come first, the latest first. With 3, 5 and 8 pending, two calls give 3 and
    // 5 and leave the cursor at 5; if 3 is then released, the next call gives 3 again with the
    // cursor unmoved, and the one after gives 8. An id whose run is no longer pending finds no row
    // and is passed over.
    while (!m_jobsAgain.empty())
    {
        const std::int64_t id = m_jobsAgain.back();
        m_jobsAgain.pop_back();
        if (std::optional<RunJob> job = take(m_connection->jobAgain, id)) return job;
    }
    std::optional<RunJob> job = take(m_connection->nextJob, m_jobCursor);
    // Moves only when a job was found. SQLite gives a new row an id above the largest one present,
    // so runs posted later still lie ahead of the cursor.
    if (job) m_jobCursor = job->m_id;
    return job;
}

// True only when this call wrote the verdict. A run that is no longer pending matches no row,
// which gives false without a log line and without queueing it again.
bool SqliteResultStore::FinishRunJob(const RunJob& a_job, const std::string&, const RunVerdict& a_verdict)
{
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    Connection& c = *m_connection;
    sqlite3_stmt* stmt = c.finishJob.Get();
    ResetOnExit reset{stmt};
    sqlite3_bind_int64(stmt, 1, a_job.m_id);
    sqlite3_bind_text(stmt, 2, a_verdict.m_verified ? "verified" : "refused", -1, SQLITE_STATIC);
    // Parameters left unbound are NULL, and so is the balance computed from them; GetRun then
    // reports the figures as not known.
    if (a_verdict.m_known)
    {
        sqlite3_bind_int(stmt, 3, a_verdict.m_result.m_days);
        sqlite3_bind_int(stmt, 4, a_verdict.m_result.m_kills);
        sqlite3_bind_int(stmt, 5, a_verdict.m_result.m_deaths);
    }
    if (!a_verdict.m_verified) sqlite3_bind_text(stmt, 6, a_verdict.m_reason.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 7, UnixNow());
    bool failed = false;
    StepRow(stmt, failed);
    if (failed)
    {
        ServiceLog::Write("SqliteResultStore: writing a verdict failed: " + c.Error());
        // The cursor has already passed this run, so the list is its only way back before a
        // restart. The job is thereby given back; calling ReleaseRunJob for it as well would list
        // it twice.
        m_jobsAgain.push_back(a_job.m_id);
        return false;
    }
    // Read while the mutex is still held, since the count belongs to the connection and the next
    // write replaces it.
    return sqlite3_changes(c.db) == 1;
}

// Writes nothing to the file, where the run has stayed pending all along. Call it once per job
// taken: an id listed twice could go to two verifiers at a time.
void SqliteResultStore::ReleaseRunJob(const RunJob& a_job, const std::string&)
{
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    m_jobsAgain.push_back(a_job.m_id);
}
