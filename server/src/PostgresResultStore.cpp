/*
 * Stores run results, a tree of counts over them and posted run records in PostgreSQL, and answers
 * ranks from a copy of the tree in memory while that is fresh, else from the database. Posts
 * arrive at CommitPosts() in batches from the group commit; one transaction adds the results and
 * their tree counts. Refresh() then brings the copy up to date by change number, as a background
 * thread also does at each interval. Run records go through WithConnection() and wait as pending
 * until a verifier holding a lease writes its verdict. Stores come from Open(), which sets up the
 * tables first.
 */
#include "PostgresResultStore.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <map>
#include <set>

#include "RankTree.h"
#include "RecordDigest.h"
#include "ServiceLog.h"

namespace
{
constexpr int c_attempts = 3;                   // a deadlock or a dropped connection is tried again
constexpr std::size_t c_batchRows = 20000;      // rows per statement when seeding
constexpr long long c_setupLockId = 0x536b6d48; // serialises table creation across instances
// A refresh that worked must have started within the interval plus this, or ranks are read from
// the database: the copy is never older than that without anyone noticing.
constexpr std::chrono::milliseconds c_refreshQueryAllowance{50};
// Must equal the LIMIT in changed_nodes: Refresh() takes a read of exactly this many rows as a
// sign that more follow. With another number here it would stop after the first full read.
constexpr std::size_t c_refreshRows = 50000; // the limit of changed_nodes

std::int64_t SteadyNs()
{
    // The steady clock, so that setting the system time cannot make the copy look fresh or stale.
    // A plain integer fits in an atomic.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A PostgreSQL array literal of integers, passed as one statement parameter.
template <class Range> std::string ArrayLiteral(const Range& a_values)
{
    // The values 3 and 5 give "{3,5}", no values give "{}". The size is above 1 once a value has
    // been written, which is when a comma is due.
    std::string text = "{";
    for (const auto& value : a_values)
    {
        if (text.size() > 1) text += ',';
        text += std::to_string(value);
    }
    text += '}';
    return text;
}

std::string Why(const std::exception& a_error)
{
    // Line breaks are taken out, so that one error stays one line in the log.
    std::string text = a_error.what();
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}
} // namespace

struct PostgresResultStore::Connection
{
    // Prepared statements belong to one database session, so every new connection prepares the
    // whole set before it is used.
    explicit Connection(const std::string& a_url) : db(a_url)
    {
        // Nodes without a row are missing from the answer; the callers count them as 0.
        db.prepare("rank_nodes", "SELECT node, n FROM rank_tree WHERE node = ANY($1::bigint[])");
        // A transaction lock: PostgreSQL lets go of it at commit or rollback, so no code has to
        // release it.
        db.prepare("queue_post", "SELECT pg_advisory_xact_lock($1)");
        db.prepare("insert_results", "INSERT INTO results(days, kills, deaths)"
                                     " SELECT * FROM unnest($1::integer[], $2::integer[], $3::integer[])");
        // EXCLUDED.change is the new row's default: the next change number.
        db.prepare(
            "add_nodes",
            "INSERT INTO rank_tree(node, n) SELECT * FROM unnest($1::bigint[], $2::bigint[])"
            " ON CONFLICT (node) DO UPDATE SET n = rank_tree.n + EXCLUDED.n, change = EXCLUDED.change");
        // In change order with a limit, so the plan is the index's whatever the table's statistics
        // (a generic plan for a bare "change > $1" guesses a third of the table and scans it all).
        db.prepare("changed_nodes", "SELECT node, n, change FROM rank_tree WHERE change > $1"
                                    " ORDER BY change LIMIT 50000");
        // The update on a known digest changes nothing, but it makes RETURNING give the id of the
        // row already there; DO NOTHING would return no row.
        db.prepare("insert_run", "INSERT INTO runs(digest, record, posted_at)"
                                 " VALUES ($1, $2, extract(epoch FROM now())::bigint)"
                                 " ON CONFLICT (digest) DO UPDATE SET digest = EXCLUDED.digest RETURNING id");
        db.prepare("get_run", "SELECT state, days, kills, deaths, reason, posted_at, verified_at"
                              " FROM runs WHERE id = $1");
        db.prepare("get_record", "SELECT record FROM runs WHERE id = $1");
        // Better means fewer days, or the same days and a higher balance (kills less deaths).
        // Equal runs are not counted, so they share a rank.
        db.prepare("run_rank", "SELECT (SELECT COUNT(*) FROM runs WHERE state = 'verified'"
                               " AND (days < $1::integer OR (days = $1::integer AND balance > $2::integer))),"
                               " (SELECT COUNT(*) FROM runs WHERE state = 'verified')");
        // The order matches the partial index runs_verified, so the first rows can be read from it
        // without sorting. The id settles ties.
        db.prepare("top_runs", "SELECT id, days, kills, deaths, posted_at, verified_at FROM runs"
                               " WHERE state = 'verified' ORDER BY days, balance DESC, id LIMIT $1");
        // Of the pending runs whose lease ran out (or that never had one), the oldest that no
        // other verifier is taking this very moment.
        db.prepare(
            "take_job",
            "UPDATE runs SET lease_owner = $1, lease_until = now() + $2::integer * interval '1 second',"
            " attempts = attempts + 1 WHERE id = (SELECT id FROM runs WHERE state = 'pending'"
            " AND (lease_until IS NULL OR lease_until < now()) ORDER BY id LIMIT 1"
            " FOR UPDATE SKIP LOCKED) RETURNING id, record, attempts");
        // Only while the lease holds: a verifier that was too slow writes nothing.
        db.prepare(
            "finish_job",
            "UPDATE runs SET state = $3, days = $4::integer, kills = $5::integer, deaths = $6::integer,"
            " balance = $5::integer - $6::integer, reason = $7, verified_at = extract(epoch FROM "
            "now())::bigint,"
            " lease_owner = NULL, lease_until = NULL WHERE id = $1 AND state = 'pending'"
            " AND lease_owner = $2 AND lease_until >= now()");
        // The owner check keeps a slow verifier from ending a lease that another has taken since.
        // The attempt stays counted.
        db.prepare("release_job", "UPDATE runs SET lease_owner = NULL, lease_until = NULL"
                                  " WHERE id = $1 AND state = 'pending' AND lease_owner = $2");
    }
    pqxx::connection db;
};

PostgresResultStore::PostgresResultStore(const std::string& a_url, int a_maxConnections, int a_refreshMs)
    : m_pool(a_maxConnections,
             [a_url]() -> std::unique_ptr<Connection>
             {
                 try
                 {
                     return std::make_unique<Connection>(a_url);
                 }
                 catch (const std::exception& error)
                 {
                     // A failed connection is logged here and handed to the pool as null, so
                     // whoever acquires must test the lease before using it.
                     ServiceLog::Write("PostgresResultStore: cannot connect: " + Why(error));
                     return nullptr;
                 }
             }),
      m_groupCommit(
          [this](const std::vector<PendingPost*>& a_batch)
          {
              CommitPosts(a_batch);
              // Before any of them is answered: this instance's ranks count its acknowledged posts.
              Refresh();
          }),
      m_refreshInterval(a_refreshMs < 1 ? 1 : a_refreshMs), m_url(a_url)
{
}

PostgresResultStore::~PostgresResultStore()
{
    // The committing thread uses the pool, the copy and the refresh connection.
    m_groupCommit.Stop();
    {
        // Set under the mutex the refresher waits with: otherwise the change could fall between
        // its check and its sleep, the wake-up would be lost and the join would last until the
        // interval ends.
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopWake.notify_all();
    if (m_refresher.joinable()) m_refresher.join();
}

std::unique_ptr<PostgresResultStore> PostgresResultStore::Open(const std::string& a_url, int a_maxConnections,
                                                               int a_refreshMs)
{
    try
    {
        // A plain connection, because the prepared statements of Connection name tables that may
        // not exist yet.
        pqxx::connection db(a_url);
        pqxx::work setup(db);
        // Two instances starting on an empty database could otherwise collide in spite of IF NOT
        // EXISTS. The lock is held until the commit.
        setup.exec_params("SELECT pg_advisory_xact_lock($1)", c_setupLockId);
        setup.exec("CREATE TABLE IF NOT EXISTS results(id BIGSERIAL PRIMARY KEY, days INTEGER NOT NULL,"
                   " kills INTEGER NOT NULL, deaths INTEGER NOT NULL)");
        setup.exec("CREATE SEQUENCE IF NOT EXISTS rank_tree_change");
        setup.exec("CREATE TABLE IF NOT EXISTS rank_tree(node BIGINT PRIMARY KEY, n BIGINT NOT NULL,"
                   " change BIGINT NOT NULL DEFAULT nextval('rank_tree_change'))");
        // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, whatever its columns, so
        // they are looked up. The set is sorted, hence the comparisons do not depend on column
        // order.
        std::set<std::string> columns;
        for (const pqxx::row& row :
             setup.exec("SELECT column_name FROM information_schema.columns"
                        " WHERE table_schema = current_schema() AND table_name = 'rank_tree'"))
            columns.insert(row[0].as<std::string>());
        if (columns == std::set<std::string>{"n", "node"})
        {
            // Stored before rows had change numbers: number every row (the default runs per row).
            ServiceLog::Write("PostgresResultStore: adding change numbers to the rank aggregate");
            setup.exec("ALTER TABLE rank_tree ADD COLUMN change BIGINT NOT NULL DEFAULT "
                       "nextval('rank_tree_change')");
        }
        else if (columns != std::set<std::string>{"change", "n", "node"})
        {
            ServiceLog::Write("PostgresResultStore: the table rank_tree has columns of another layout");
            // Returning without a commit rolls the whole setup back, so a database of another
            // layout stays unchanged.
            return nullptr;
        }
        setup.exec("CREATE INDEX IF NOT EXISTS rank_tree_by_change ON rank_tree(change)");
        setup.exec("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value BIGINT NOT NULL)");
        // Posted run records and their verification; the lease says which verifier holds a
        // pending one and until when (it is another's to take after that).
        setup.exec("CREATE TABLE IF NOT EXISTS runs(id BIGSERIAL PRIMARY KEY, digest BYTEA NOT NULL UNIQUE,"
                   " record BYTEA NOT NULL, state TEXT NOT NULL DEFAULT 'pending'"
                   " CHECK (state IN ('pending', 'verified', 'refused')),"
                   " days INTEGER, kills INTEGER, deaths INTEGER, balance INTEGER, reason TEXT,"
                   " posted_at BIGINT NOT NULL, verified_at BIGINT,"
                   " lease_owner TEXT, lease_until TIMESTAMPTZ, attempts INTEGER NOT NULL DEFAULT 0)");
        // Partial indexes: each holds just the rows of one state, so the search for a job does not
        // pass over finished runs.
        setup.exec("CREATE INDEX IF NOT EXISTS runs_pending ON runs(id) WHERE state = 'pending'");
        setup.exec("CREATE INDEX IF NOT EXISTS runs_verified ON runs(days, balance DESC, id)"
                   " WHERE state = 'verified'");
        // A fresh database stores this program's layout number; an existing one keeps its own, and
        // RETURNING gives what is stored. With 1 stored and 2 expected, 1 comes back and the store
        // is not opened.
        const pqxx::result layout =
            setup.exec_params("INSERT INTO meta(key, value) VALUES ('rank_layout', $1)"
                              " ON CONFLICT (key) DO UPDATE SET value = meta.value RETURNING value",
                              static_cast<long long>(RankTree::c_layoutId));
        setup.commit();
        if (layout.empty() || layout[0][0].as<long long>() != RankTree::c_layoutId)
        {
            ServiceLog::Write("PostgresResultStore: the database holds a rank aggregate of another layout");
            return nullptr;
        }
    }
    catch (const std::exception& error)
    {
        ServiceLog::Write("PostgresResultStore: cannot open the database: " + Why(error));
        return nullptr;
    }
    std::unique_ptr<PostgresResultStore> store(new PostgresResultStore(a_url, a_maxConnections, a_refreshMs));
    // The copy is filled once before the store is handed out, so a store that cannot read its
    // aggregate is never returned.
    if (!store->Refresh())
    {
        ServiceLog::Write("PostgresResultStore: cannot read the rank aggregate");
        return nullptr;
    }
    // Started last, when the object is complete. The raw pointer stays good when the unique_ptr is
    // moved, and the destructor joins the thread before the members go.
    store->m_refresher = std::thread([raw = store.get()] { raw->RefreshLoop(); });
    return store;
}

bool PostgresResultStore::AnswersRanksFromMemory() const
{
    if (m_refreshFailing.load(std::memory_order_acquire)) return false;
    // Counted from the start of the last good refresh, as posts committed while it was reading may
    // be missing. With an interval of 200 ms, a start 240 ms ago still counts as fresh (limit
    // 250), one 260 ms ago does not.
    const std::int64_t age = SteadyNs() - m_lastRefreshStartNs.load(std::memory_order_acquire);
    return std::chrono::nanoseconds(age) <= m_refreshInterval + c_refreshQueryAllowance;
}

bool PostgresResultStore::Refresh()
{
    // One refresh at a time: the group commit, StoreBatch() and the background thread all call
    // this, and they share one connection. A caller that waited here does its own read afterwards,
    // so it sees what it has just committed.
    std::lock_guard<std::mutex> serial(m_refreshMutex);
    const std::int64_t start = SteadyNs();
    std::int64_t high;
    {
        std::shared_lock<std::shared_mutex> lock(m_countsMutex);
        high = m_highChange;
    }
    try
    {
        // A connection of its own, so refreshing does not compete for the pool. It is made again
        // here after a failure dropped it.
        if (!m_refreshConnection) m_refreshConnection = std::make_unique<Connection>(m_url);
        // Read until a read comes back short, then apply it all at once: the copy never holds part
        // of a transaction.
        struct Row
        {
            std::int64_t node, n;
        };
        std::vector<Row> changed;
        // 120000 changed rows come as reads of 50000, 50000 and 20000; the last is short and ends
        // the loop. The start value only serves to enter it. Exactly 50000 rows cost one more,
        // empty read.
        for (std::size_t got = c_refreshRows; got == c_refreshRows;)
        {
            pqxx::nontransaction read(m_refreshConnection->db);
            const pqxx::result rows = read.exec_prepared("changed_nodes", static_cast<long long>(high));
            got = rows.size();
            for (const pqxx::row& row : rows)
            {
                changed.push_back({row[0].as<long long>(), row[1].as<long long>()});
                // Kept in the local variable until the rows are applied: if a later read fails,
                // m_highChange is unchanged and the next refresh reads the same rows again.
                high = std::max<std::int64_t>(high, row[2].as<long long>());
            }
        }
        // Nothing changed is the common case: then no writer's lock, which the readers on every
        // loop could keep waiting (glibc's rwlock prefers readers).
        if (!changed.empty())
        {
            // Rows carry their whole count: set, not add, so a row read twice is harmless.
            std::unique_lock<std::shared_mutex> lock(m_countsMutex);
            // The tree takes differences: a node at 12 whose row says 15 gets 3 added, and the
            // same row once more adds 0.
            for (const Row& row : changed)
                m_counts.AddToNode(row.node, row.n - m_counts.GetNode(row.node));
            m_highChange = high;
        }
        // Also stored when nothing changed, since that too proves the copy current. It comes after
        // the counts are applied, so a reader that sees the new time finds the new counts.
        m_lastRefreshStartNs.store(start, std::memory_order_release);
        // The exchange gives the former state, so a change between working and failing is logged
        // once and not at every interval.
        if (m_refreshFailing.exchange(false, std::memory_order_acq_rel))
            ServiceLog::Write("PostgresResultStore: refresh works again, ranks from memory");
        return true;
    }
    catch (const std::exception& error)
    {
        // The connection may be broken, so the next call starts with a new one. The copy keeps its
        // last counts, but ranks are not read from it while the failing flag is set.
        m_refreshConnection.reset();
        if (!m_refreshFailing.exchange(true, std::memory_order_acq_rel))
            ServiceLog::Write(
                "PostgresResultStore: refresh failed, ranks from the database until it works: " + Why(error));
        return false;
    }
}

void PostgresResultStore::RefreshLoop()
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    while (!m_stopWake.wait_for(lock, m_refreshInterval, [this] { return m_stopping; }))
    {
        // Not held during the refresh, so the destructor can set m_stopping meanwhile instead of
        // waiting for the database; the flag is looked at again before the next sleep.
        lock.unlock();
        Refresh();
        lock.lock();
    }
}

namespace
{
// The rows of the prefix nodes add up to the better results; the total row is the count.
RankAnswer SumRank(const pqxx::result& a_rows)
{
    // The best result has rank 1, and a total row that is missing means 0 results. A total of 10
    // and prefix rows of 3 and 2 give rank 1 + 3 + 2 = 6 of 10.
    RankAnswer answer{1, 0};
    for (const pqxx::row& row : a_rows)
    {
        const long long count = row[1].as<long long>();
        if (row[0].as<long long>() == RankTree::c_totalNode)
            answer.m_count = count;
        else
            answer.m_rank += count;
    }
    return answer;
}
} // namespace

std::optional<RankAnswer> PostgresResultStore::Rank(const RunResult& a_result, bool a_post)
{
    const std::int64_t key = RankTree::KeyOf(a_result);
    // A negative key means the result has no place in the tree, so it is neither ranked nor
    // stored.
    if (key < 0) return std::nullopt;
    if (a_post) return Post(a_result, key);
    // Reading from memory needs no connection; the shared lock lets many readers in together and
    // keeps them out while Refresh() applies its rows.
    if (AnswersRanksFromMemory())
    {
        std::shared_lock<std::shared_mutex> lock(m_countsMutex);
        return m_counts.RankOf(key);
    }
    return RankFromDatabase(key);
}

std::optional<RankAnswer> PostgresResultStore::RankFromDatabase(std::int64_t a_key)
{
    const RankTree::Path better = RankTree::PrefixNodes(a_key);
    std::vector<std::int64_t> asked = {RankTree::c_totalNode};
    asked.insert(asked.end(), better.begin(), better.end());
    // Built once, as every attempt asks for the same nodes.
    const std::string askedText = ArrayLiteral(asked);

    for (int attempt = 1; attempt <= c_attempts; ++attempt)
    {
        // A new lease for each attempt: a broken connection is discarded, so the next try does not
        // get it back from the pool. Other errors end the call, as trying again would likely fail
        // the same way.
        ConnectionPool<Connection>::Lease c = m_pool.Acquire();
        if (!c) return std::nullopt;
        try
        {
            // No transaction is needed: a single statement sees one state of the table, so the
            // total and the prefix nodes fit together.
            pqxx::nontransaction read(c->db);
            return SumRank(read.exec_prepared("rank_nodes", askedText));
        }
        catch (const pqxx::broken_connection& error)
        {
            c.Discard();
            ServiceLog::Write("PostgresResultStore: connection lost: " + Why(error));
        }
        catch (const std::exception& error)
        {
            c.Discard();
            ServiceLog::Write("PostgresResultStore: rank failed: " + Why(error));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<RankAnswer> PostgresResultStore::Post(const RunResult& a_result, std::int64_t a_key)
{
    return m_groupCommit.Post(a_result, a_key);
}

void PostgresResultStore::PostWithoutWaiting(const RunResult& a_result, PostDone a_done)
{
    const std::int64_t key = RankTree::KeyOf(a_result);
    // a_done is called at once with no answer when the key is invalid or the group commit does not
    // take the post. It is not moved into Submit(), because it is still needed here in that case.
    if (key < 0 || !m_groupCommit.Submit(a_result, key, a_done)) a_done(std::nullopt);
}

void PostgresResultStore::CommitPosts(const std::vector<PendingPost*>& a_posts)
{
    // What the transaction reads before adding the posts, and what it adds: every post's prefix
    // nodes and the total; every post's update nodes, in increasing order (rows are locked so).
    std::set<std::int64_t> asked = {RankTree::c_totalNode};
    // Counts for the same node are merged: two posts that share a node give one row with 2. This
    // is needed as well as shorter, since ON CONFLICT DO UPDATE fails when one statement names a
    // row twice.
    std::map<std::int64_t, std::int64_t> added;
    std::vector<int> days, kills, deaths;
    for (const PendingPost* post : a_posts)
    {
        for (std::int64_t node : RankTree::PrefixNodes(post->key))
            asked.insert(node);
        for (std::int64_t node : RankTree::UpdateNodes(post->key))
            ++added[node];
        days.push_back(post->result.m_days);
        kills.push_back(post->result.m_kills);
        deaths.push_back(post->result.m_deaths);
    }
    std::vector<std::int64_t> nodes, counts;
    for (const auto& [node, n] : added)
    {
        nodes.push_back(node);
        counts.push_back(n);
    }

    for (int attempt = 1; attempt <= c_attempts; ++attempt)
    {
        ConnectionPool<Connection>::Lease c = m_pool.Acquire();
        // On this and every other failure the posts' answers are left as they were; they are
        // written only after a commit that is known to have worked.
        if (!c) return;
        try
        {
            // Declared inside the try, so leaving it by an exception rolls back before the handler
            // runs, and another attempt starts from nothing.
            pqxx::work work(c->db);
            // Posts share the upper tree rows anyway; one lock taken first queues the instances'
            // batches in order instead of letting them scramble for row locks, and each answer
            // counts every post committed before it.
            work.exec_prepared("queue_post", c_postLockId);
            std::map<std::int64_t, std::int64_t> before;
            // Has to come before add_nodes, or the batch's own posts would be counted here and
            // once more below. Absent nodes read as 0 through the map.
            for (const pqxx::row& row : work.exec_prepared("rank_nodes", ArrayLiteral(asked)))
                before[row[0].as<long long>()] = row[1].as<long long>();
            work.exec_prepared("insert_results", ArrayLiteral(days), ArrayLiteral(kills),
                               ArrayLiteral(deaths));
            work.exec_prepared("add_nodes", ArrayLiteral(nodes), ArrayLiteral(counts));
            work.commit();

            // As if one after the other: each post counts what was stored before the batch and
            // the batch's posts up to itself.
            const std::int64_t total = before[RankTree::c_totalNode];
            for (std::size_t i = 0; i < a_posts.size(); ++i)
            {
                // With 100 results stored before, the third post of the batch (i = 2) gets a count
                // of 100 + 2 + 1 = 103.
                RankAnswer answer{1, total + static_cast<std::int64_t>(i) + 1};
                for (std::int64_t node : RankTree::PrefixNodes(a_posts[i]->key))
                    answer.m_rank += before[node];
                // A smaller key is better. If the stored nodes add up to 4 and one of two earlier
                // posts has a smaller key, the rank is 1 + 4 + 1 = 6. Equal keys add nothing, so
                // ties share a rank.
                for (std::size_t j = 0; j < i; ++j)
                    answer.m_rank += a_posts[j]->key < a_posts[i]->key;
                a_posts[i]->answer = answer;
            }
            return;
        }
        catch (const pqxx::broken_connection& error)
        {
            // Lost before the commit was sent, so nothing was stored and another attempt is
            // allowed; a connection lost during the commit arrives as in_doubt_error instead.
            c.Discard();
            ServiceLog::Write("PostgresResultStore: connection lost: " + Why(error));
        }
        catch (const pqxx::statement_completion_unknown& error)
        {
            // It is not known whether the statement took effect, so this is not tried again. In
            // libpqxx the type derives from transaction_rollback, so it has to be caught before
            // that one, which does try again.
            c.Discard();
            ServiceLog::Write("PostgresResultStore: post in doubt: " + Why(error));
            return;
        }
        catch (const pqxx::in_doubt_error& error)
        {
            // The commit may or may not have happened: trying again could store the posts twice.
            c.Discard();
            ServiceLog::Write("PostgresResultStore: commit in doubt: " + Why(error));
            return;
        }
        catch (const pqxx::transaction_rollback& error)
        {
            // The server undid the transaction, for example to end a deadlock. The connection
            // itself still works, so it is not discarded, and the loop goes round again.
            ServiceLog::Write("PostgresResultStore: transaction rolled back: " + Why(error));
        }
        catch (const std::exception& error)
        {
            c.Discard();
            ServiceLog::Write("PostgresResultStore: post failed: " + Why(error));
            return;
        }
    }
}

bool PostgresResultStore::StoreBatch(const std::vector<RunResult>& a_results)
{
    std::map<std::int64_t, std::int64_t> added; // ordered: rows are locked in increasing order
    for (const RunResult& result : a_results)
    {
        const std::int64_t key = RankTree::KeyOf(result);
        // Checked for all results before the database is touched: one invalid result refuses the
        // whole batch.
        if (key < 0) return false;
        for (std::int64_t node : RankTree::UpdateNodes(key))
            ++added[node];
    }
    ConnectionPool<Connection>::Lease c = m_pool.Acquire();
    if (!c) return false;
    try
    {
        pqxx::work batch(c->db);
        // The same lock as in CommitPosts(). Change numbers are drawn while it is held until the
        // commit, so lower numbers become visible before higher ones. Refresh() relies on that:
        // going on from the highest number seen must not skip a row that is committed later.
        batch.exec_prepared("queue_post", c_postLockId);
        // 45000 results go out as 20000, 20000 and 5000, which bounds the length of a statement.
        // All of them are in one transaction, so the batch is stored whole or not at all.
        for (std::size_t start = 0; start < a_results.size(); start += c_batchRows)
        {
            std::vector<int> days, kills, deaths;
            for (std::size_t i = start; i < std::min(a_results.size(), start + c_batchRows); ++i)
            {
                days.push_back(a_results[i].m_days);
                kills.push_back(a_results[i].m_kills);
                deaths.push_back(a_results[i].m_deaths);
            }
            batch.exec_prepared("insert_results", ArrayLiteral(days), ArrayLiteral(kills),
                                ArrayLiteral(deaths));
        }
        std::vector<std::int64_t> nodes, counts;
        // The iterator runs on across the statements, so each node is sent once and the increasing
        // order holds over all of them.
        for (auto it = added.begin(); it != added.end();)
        {
            nodes.clear();
            counts.clear();
            for (; it != added.end() && nodes.size() < c_batchRows; ++it)
            {
                nodes.push_back(it->first);
                counts.push_back(it->second);
            }
            batch.exec_prepared("add_nodes", ArrayLiteral(nodes), ArrayLiteral(counts));
        }
        batch.commit();
        // Its result is not looked at: the batch is stored either way, and a failed refresh makes
        // ranks come from the database.
        Refresh();
        return true;
    }
    catch (const std::exception& error)
    {
        c.Discard();
        ServiceLog::Write("PostgresResultStore: batch failed: " + Why(error));
        return false;
    }
}

bool PostgresResultStore::IsHealthy()
{
    ConnectionPool<Connection>::Lease c = m_pool.Acquire();
    if (!c) return false;
    try
    {
        // A real round trip, because a connection in the pool may have died since it was last
        // used; a failing one is discarded, so later callers do not get it.
        pqxx::nontransaction ping(c->db);
        ping.exec("SELECT 1");
        return true;
    }
    catch (const std::exception& error)
    {
        c.Discard();
        ServiceLog::Write("PostgresResultStore: health check failed: " + Why(error));
        return false;
    }
}

// Runs a_work on a pooled connection, again with another one when the connection broke, up to
// c_attempts times. So a_work must bear being repeated: it opens its own transaction and sets its
// outputs afresh. True means that it ran to its end, not that it found a row.
template <class Work> bool PostgresResultStore::WithConnection(const char* a_what, Work&& a_work)
{
    for (int attempt = 1; attempt <= c_attempts; ++attempt)
    {
        ConnectionPool<Connection>::Lease c = m_pool.Acquire();
        if (!c) return false;
        try
        {
            a_work(c->db);
            return true;
        }
        catch (const pqxx::broken_connection& error)
        {
            c.Discard();
            ServiceLog::Write("PostgresResultStore: connection lost: " + Why(error));
        }
        catch (const std::exception& error)
        {
            c.Discard();
            ServiceLog::Write(std::string("PostgresResultStore: ") + a_what + " failed: " + Why(error));
            return false;
        }
    }
    return false;
}

namespace
{
pqxx::binarystring Bytes(const std::string& a_bytes)
{
    // Passed with its length and sent as BYTEA, so zero bytes inside the record are kept.
    return pqxx::binarystring(a_bytes.data(), a_bytes.size());
}

std::string BytesOf(const pqxx::field& a_field)
{
    const pqxx::binarystring bytes(a_field);
    return bytes.str();
}

StoredRun RunOfTopRow(const pqxx::row& a_row)
{
    StoredRun run;
    // Columns are read by position, so this has to follow the column order of top_runs. That
    // statement selects verified runs alone, hence the fixed state. Rank and count are not filled
    // in.
    run.m_id = a_row[0].as<long long>();
    run.m_state = "verified";
    run.m_known = true;
    run.m_days = a_row[1].as<int>();
    run.m_kills = a_row[2].as<int>();
    run.m_deaths = a_row[3].as<int>();
    run.m_postedAt = a_row[4].as<long long>();
    return run;
}
} // namespace

std::optional<std::int64_t> PostgresResultStore::PostRun(const std::string& a_record)
{
    const std::string digest = RecordDigest::Of(a_record);
    // Without a digest the record could not be recognised when posted again, so it is not stored.
    if (digest.empty()) return std::nullopt;
    std::optional<std::int64_t> id;
    // A post committed but lost on the way back is posted again: the digest gives the same row.
    WithConnection("storing a run",
                   [&](pqxx::connection& a_db)
                   {
                       pqxx::work work(a_db);
                       const pqxx::result rows =
                           work.exec_prepared("insert_run", Bytes(digest), Bytes(a_record));
                       work.commit();
                       // Set after the commit, so an id is returned only for a run that is stored.
                       // There is a row for a known digest too, and a run posted twice gets the
                       // same id.
                       id = rows.at(0)[0].as<long long>();
                   });
    return id;
}

bool PostgresResultStore::GetRun(std::int64_t a_id, std::optional<StoredRun>& a_run)
{
    // Two outcomes are kept apart: true with an empty a_run means there is no such run, false
    // means the database could not be asked.
    a_run.reset();
    return WithConnection(
        "reading a run",
        [&](pqxx::connection& a_db)
        {
            // One snapshot for the run and its rank.
            pqxx::read_transaction read(a_db);
            const pqxx::result rows = read.exec_prepared("get_run", static_cast<long long>(a_id));
            if (rows.empty()) return;
            const pqxx::row& row = rows[0];
            StoredRun run;
            run.m_id = a_id;
            run.m_state = row[0].as<std::string>();
            // The numbers are NULL while a run is pending, or when its verdict came without a
            // known result; they are then read as 0, and m_known tells this from a real 0.
            run.m_known = !row[1].is_null();
            run.m_days = row[1].as<int>(0);
            run.m_kills = row[2].as<int>(0);
            run.m_deaths = row[3].as<int>(0);
            run.m_reason = row[4].as<std::string>("");
            run.m_postedAt = row[5].as<long long>();
            if (run.m_state == "verified")
            {
                // A run with 12 kills and 5 deaths is ranked by its balance of 7 among those with
                // the same days. If 4 runs are better its rank is 5; the count includes the run
                // itself.
                const pqxx::row rank =
                    read.exec_prepared("run_rank", run.m_days, run.m_kills - run.m_deaths).at(0);
                run.m_rank = 1 + rank[0].as<long long>();
                run.m_count = rank[1].as<long long>();
            }
            a_run = std::move(run);
        });
}

bool PostgresResultStore::GetRunRecord(std::int64_t a_id, std::optional<std::string>& a_record)
{
    // As in GetRun(), true with an empty record means that the id is unknown.
    a_record.reset();
    return WithConnection("reading a record",
                          [&](pqxx::connection& a_db)
                          {
                              pqxx::nontransaction read(a_db);
                              const pqxx::result rows =
                                  read.exec_prepared("get_record", static_cast<long long>(a_id));
                              if (!rows.empty()) a_record = BytesOf(rows[0][0]);
                          });
}

bool PostgresResultStore::GetTopRuns(int a_limit, std::vector<StoredRun>& a_runs)
{
    a_runs.clear();
    return WithConnection("reading the top runs",
                          [&](pqxx::connection& a_db)
                          {
                              // Cleared again for each attempt: if the connection broke while rows
                              // were being added, a second try would list them twice.
                              a_runs.clear();
                              pqxx::nontransaction read(a_db);
                              for (const pqxx::row& row : read.exec_prepared("top_runs", a_limit))
                                  a_runs.push_back(RunOfTopRow(row));
                          });
}

std::optional<RunJob> PostgresResultStore::TakeRunJob(const std::string& a_owner, int a_leaseSeconds)
{
    // Stays empty both when no run is waiting and when the database failed, so the caller cannot
    // tell the two apart from the result.
    std::optional<RunJob> job;
    WithConnection("taking a run",
                   [&](pqxx::connection& a_db)
                   {
                       pqxx::work work(a_db);
                       const pqxx::result rows = work.exec_prepared("take_job", a_owner, a_leaseSeconds);
                       // The lease is committed before the job is handed out, so other verifiers
                       // see it taken when this one begins. m_attempts already includes this take.
                       work.commit();
                       if (rows.empty()) return;
                       RunJob taken;
                       taken.m_id = rows[0][0].as<long long>();
                       taken.m_record = BytesOf(rows[0][1]);
                       taken.m_attempts = rows[0][2].as<int>();
                       job = std::move(taken);
                   });
    return job;
}

bool PostgresResultStore::FinishRunJob(const RunJob& a_job, const std::string& a_owner,
                                       const RunVerdict& a_verdict)
{
    bool written = false;
    WithConnection("writing a verdict",
                   [&](pqxx::connection& a_db)
                   {
                       pqxx::work work(a_db);
                       // A verdict without a known result writes NULL for days, kills and deaths,
                       // and the balance computed from them in SQL becomes NULL too. A verified
                       // run gets no reason.
                       const auto known = [&](int a_value) -> std::optional<int>
                       {
                           if (!a_verdict.m_known) return std::nullopt;
                           return a_value;
                       };
                       const std::optional<std::string> reason =
                           a_verdict.m_verified ? std::nullopt
                                                : std::optional<std::string>(a_verdict.m_reason);
                       const pqxx::result rows = work.exec_prepared(
                           "finish_job", static_cast<long long>(a_job.m_id), a_owner,
                           a_verdict.m_verified ? "verified" : "refused", known(a_verdict.m_result.m_days),
                           known(a_verdict.m_result.m_kills), known(a_verdict.m_result.m_deaths), reason);
                       work.commit();
                       // No row is changed when the lease ran out, another owner has the run or it
                       // is no longer pending. False then tells the caller that its verdict was
                       // not written.
                       written = rows.affected_rows() == 1;
                   });
    return written;
}

void PostgresResultStore::ReleaseRunJob(const RunJob& a_job, const std::string& a_owner)
{
    WithConnection("giving a run back",
                   [&](pqxx::connection& a_db)
                   {
                       pqxx::work work(a_db);
                       // The run can be taken again at once instead of after the lease time. If
                       // this fails, the lease runs out by itself and take_job offers the run
                       // again, so no result is reported.
                       work.exec_prepared("release_job", static_cast<long long>(a_job.m_id), a_owner);
                       work.commit();
                   });
}
