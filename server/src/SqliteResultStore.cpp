#include "SqliteResultStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "RankTree.h"
#include "ServiceLog.h"

namespace
{
constexpr int c_busyTimeoutMs = 5000; // other processes on the same file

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
    // "SELECT ... WHERE node IN (?1, ..., ?n)" for each n, made on first use: SQLite builds a
    // small index of the list on every run, so the list is exactly as long as needed.
    std::vector<std::unique_ptr<Statement>> selectNodes;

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
        return Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=FULL");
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

    // Rank and count from the tree, inside the caller's transaction.
    sqlite3_stmt* SelectNodes(int a_count)
    {
        if (selectNodes.empty()) selectNodes.resize(RankTree::c_maxPath + 2);
        std::unique_ptr<Statement>& slot = selectNodes[static_cast<std::size_t>(a_count)];
        if (!slot)
        {
            std::string sql = "SELECT node, n FROM rank_tree WHERE node IN (?1";
            for (int i = 2; i <= a_count; ++i)
                sql += ", ?" + std::to_string(i);
            sql += ")";
            auto statement = std::make_unique<Statement>();
            if (!statement->Prepare(db, sql.c_str())) return nullptr;
            slot = std::move(statement);
        }
        return slot->Get();
    }

    // Rank and count from the tree in one statement: a consistent snapshot on its own, and
    // inside the caller's transaction when there is one.
    bool ReadRank(std::int64_t a_key, RankAnswer& a_answer)
    {
        const RankTree::Path better = RankTree::PrefixNodes(a_key);
        sqlite3_stmt* stmt = SelectNodes(better.m_size + 1);
        if (!stmt) return false;
        int index = 1;
        sqlite3_bind_int64(stmt, index++, RankTree::c_totalNode);
        for (std::int64_t node : better)
            sqlite3_bind_int64(stmt, index++, node);
        a_answer = RankAnswer{1, 0};
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        {
            const std::int64_t node = sqlite3_column_int64(stmt, 0);
            const std::int64_t n = sqlite3_column_int64(stmt, 1);
            if (node == RankTree::c_totalNode)
                a_answer.m_count = n;
            else
                a_answer.m_rank += n;
        }
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    }
};

SqliteResultStore::SqliteResultStore(const std::string& a_path, int a_maxConnections)
    : m_pool(a_maxConnections,
             [a_path]() -> std::unique_ptr<Connection>
             {
                 auto connection = std::make_unique<Connection>();
                 if (connection->Init(a_path) && connection->PrepareAll()) return connection;
                 ServiceLog::Write("SqliteResultStore: cannot open a connection: " + connection->Error());
                 return nullptr;
             })
{
}

SqliteResultStore::~SqliteResultStore() = default;

std::unique_ptr<SqliteResultStore> SqliteResultStore::Open(const std::string& a_path, int a_maxConnections)
{
    // Before the first connection: no global memory statistics (a process-wide mutex taken on
    // every allocation), and no locking inside connections, which one thread uses at a time.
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

    Connection setup;
    if (!setup.Init(a_path))
    {
        ServiceLog::Write("SqliteResultStore: cannot open the database: " + setup.Error());
        return nullptr;
    }
    if (!setup.Exec("BEGIN IMMEDIATE") || !setup.Exec(c_schema))
    {
        ServiceLog::Write("SqliteResultStore: cannot create the tables: " + setup.Error());
        return nullptr;
    }
    // The layout the aggregate was built with; a fresh file takes ours.
    sqlite3_stmt* stmt = nullptr;
    std::int64_t layout = RankTree::c_layoutId;
    if (sqlite3_prepare_v2(setup.db,
                           "INSERT INTO meta(key, value) VALUES('rank_layout', ?1)"
                           " ON CONFLICT(key) DO UPDATE SET value = value RETURNING value",
                           -1, &stmt, nullptr) == SQLITE_OK)
    {
        sqlite3_bind_int64(stmt, 1, RankTree::c_layoutId);
        if (sqlite3_step(stmt) == SQLITE_ROW) layout = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    if (!setup.Exec("COMMIT"))
    {
        ServiceLog::Write("SqliteResultStore: cannot create the tables: " + setup.Error());
        return nullptr;
    }
    if (layout != RankTree::c_layoutId)
    {
        ServiceLog::Write("SqliteResultStore: the database holds a rank aggregate of another layout");
        return nullptr;
    }
    return std::unique_ptr<SqliteResultStore>(new SqliteResultStore(a_path, a_maxConnections));
}

std::optional<RankAnswer> SqliteResultStore::Rank(const RunResult& a_result, bool a_post)
{
    const std::int64_t key = RankTree::KeyOf(a_result);
    if (key < 0) return std::nullopt;

    ConnectionPool<Connection>::Lease c = m_pool.Acquire();
    std::optional<RankAnswer> answer;
    if (c)
    {
        std::unique_lock<std::mutex> writer(m_writeMutex, std::defer_lock);
        if (a_post) writer.lock();
        RankAnswer found;
        bool ok = true;
        if (a_post)
        {
            ok = c->beginWrite.Run() && c->InsertResult(a_result);
            for (std::int64_t node : RankTree::UpdateNodes(key))
                ok = ok && c->AddToNode(node, 1);
        }
        ok = ok && c->ReadRank(key, found) && (!a_post || c->commit.Run());
        if (ok)
            answer = found;
        else
        {
            ServiceLog::Write(std::string("SqliteResultStore: ") + (a_post ? "post" : "rank") +
                              " failed: " + c->Error());
            if (!sqlite3_get_autocommit(c->db) && !c->rollback.Run()) c.Discard();
        }
    }
    return answer;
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
    ConnectionPool<Connection>::Lease c = m_pool.Acquire();
    bool ok = static_cast<bool>(c);
    if (ok)
    {
        std::lock_guard<std::mutex> writer(m_writeMutex);
        ok = c->beginWrite.Run();
        for (std::size_t i = 0; ok && i < a_results.size(); ++i)
            ok = c->InsertResult(a_results[i]);
        for (auto it = added.begin(); ok && it != added.end(); ++it)
            ok = c->AddToNode(it->first, it->second);
        ok = ok && c->commit.Run();
        if (!ok)
        {
            ServiceLog::Write("SqliteResultStore: batch failed: " + c->Error());
            if (!sqlite3_get_autocommit(c->db) && !c->rollback.Run()) c.Discard();
        }
    }
    return ok;
}

bool SqliteResultStore::IsHealthy()
{
    ConnectionPool<Connection>::Lease c = m_pool.Acquire();
    return c && c->ping.Run();
}
