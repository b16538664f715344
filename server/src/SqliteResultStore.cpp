#include "SqliteResultStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include "RankTree.h"
#include "ServiceLog.h"

namespace
{
constexpr int c_busyTimeoutMs = 5000; // a service on the same file that is just stopping

const char* const c_schema =
    "CREATE TABLE IF NOT EXISTS results("
    " id INTEGER PRIMARY KEY, days INTEGER NOT NULL,"
    " kills INTEGER NOT NULL, deaths INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS rank_tree(node INTEGER PRIMARY KEY, n INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";

// A prepared statement, reset after every use.
class Statement
{
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(m_stmt); }

    bool Prepare(sqlite3* a_db, const char* a_sql)
    {
        return sqlite3_prepare_v3(a_db, a_sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) == SQLITE_OK;
    }
    // Runs to completion; true when it finished without error.
    bool Run()
    {
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW)
        {
        }
        sqlite3_reset(m_stmt);
        return rc == SQLITE_DONE;
    }
    sqlite3_stmt* Get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};
} // namespace

struct SqliteResultStore::Connection
{
    sqlite3* db = nullptr;
    Statement beginWrite, commit, rollback, addNode, insertResult, ping;

    ~Connection() { sqlite3_close_v2(db); }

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

    bool PrepareAll()
    {
        return beginWrite.Prepare(db, "BEGIN IMMEDIATE") && commit.Prepare(db, "COMMIT") &&
               rollback.Prepare(db, "ROLLBACK") &&
               addNode.Prepare(db, "INSERT INTO rank_tree(node, n) VALUES(?1, ?2)"
                                   " ON CONFLICT(node) DO UPDATE SET n = n + excluded.n") &&
               insertResult.Prepare(db, "INSERT INTO results(days, kills, deaths) VALUES(?1, ?2, ?3)") &&
               ping.Prepare(db, "SELECT 1");
    }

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

SqliteResultStore::SqliteResultStore(std::unique_ptr<Connection> a_connection, RankCounts a_counts)
    : m_connection(std::move(a_connection)), m_counts(std::move(a_counts)),
      m_groupCommit([this](const std::vector<PendingPost*>& a_batch) { CommitPosts(a_batch); })
{
}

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
        return nullptr;
    }
    // The layout the aggregate was built with; a fresh file takes ours.
    sqlite3_stmt* stmt = nullptr;
    std::int64_t layout = RankTree::c_layoutId;
    if (sqlite3_prepare_v2(c->db,
                           "INSERT INTO meta(key, value) VALUES('rank_layout', ?1)"
                           " ON CONFLICT(key) DO UPDATE SET value = value RETURNING value",
                           -1, &stmt, nullptr) == SQLITE_OK)
    {
        sqlite3_bind_int64(stmt, 1, RankTree::c_layoutId);
        if (sqlite3_step(stmt) == SQLITE_ROW) layout = sqlite3_column_int64(stmt, 0);
    }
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
    if (!loaded || rc != SQLITE_DONE || !c->PrepareAll())
    {
        ServiceLog::Write("SqliteResultStore: cannot read the rank aggregate: " + c->Error());
        return nullptr;
    }
    return std::unique_ptr<SqliteResultStore>(new SqliteResultStore(std::move(c), std::move(counts)));
}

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

void SqliteResultStore::PostWithoutWaiting(const RunResult& a_result, PostDone a_done)
{
    const std::int64_t key = RankTree::KeyOf(a_result);
    if (key < 0 || !m_groupCommit.Submit(a_result, key, a_done)) a_done(std::nullopt);
}

bool SqliteResultStore::CommitPosts(const std::vector<PendingPost*>& a_posts)
{
    std::unordered_map<std::int64_t, std::int64_t> added;
    for (const PendingPost* post : a_posts)
        for (std::int64_t node : RankTree::UpdateNodes(post->key))
            ++added[node];
    {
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
            ServiceLog::Write("SqliteResultStore: post failed: " + c.Error());
            if (!sqlite3_get_autocommit(c.db)) c.rollback.Run();
            return false;
        }
    }
    // In the order they were taken: each answer counts the posts before it, as if one by one.
    std::unique_lock<std::shared_mutex> lock(m_countsMutex);
    for (PendingPost* post : a_posts)
    {
        m_counts.Insert(post->key);
        post->answer = m_counts.RankOf(post->key);
    }
    return true;
}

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
    std::unique_lock<std::shared_mutex> lock(m_countsMutex);
    for (const auto& [node, n] : added)
        m_counts.AddToNode(node, n);
    return true;
}

bool SqliteResultStore::IsHealthy()
{
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    return m_connection->ping.Run();
}
