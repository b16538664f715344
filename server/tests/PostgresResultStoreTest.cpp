// The PostgreSQL store's copy of the rank aggregate: several instances over one database, the
// incremental refresh, migrating an aggregate stored without change numbers, and falling back to
// the database when the refresh fails.
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "PostgresFixture.h"
#include "PostgresResultStore.h"
#include "TestDatabase.h"

namespace
{
constexpr int c_connections = 4;
// Long enough that only the refreshes a test asks for (and those after a store's own posts) run.
constexpr int c_manualRefreshMs = 600000;

class PostgresResultStoreTest : public PostgresFixture
{
protected:
    std::unique_ptr<PostgresResultStore> Open(int a_refreshMs = c_manualRefreshMs)
    {
        return PostgresResultStore::Open(m_db->GetDatabase(), c_connections, a_refreshMs);
    }

    void Tamper(const std::string& a_sql)
    {
        pqxx::connection db(m_db->GetDatabase());
        pqxx::nontransaction run(db);
        run.exec(a_sql);
    }

    // Every probe ranked by a_store as counting a_stored by hand gives.
    static void ExpectRanks(PostgresResultStore& a_store, const std::vector<RunResult>& a_stored,
                            const std::vector<RunResult>& a_probes, const std::string& a_what)
    {
        for (std::size_t i = 0; i < a_probes.size(); ++i)
        {
            std::int64_t better = 0;
            for (const RunResult& r : a_stored)
                better += r.IsBetterThan(a_probes[i]);
            const std::optional<RankAnswer> answer = a_store.Rank(a_probes[i], false);
            ASSERT_TRUE(answer.has_value()) << a_what << ", probe " << i;
            EXPECT_EQ(answer->m_rank, better + 1) << a_what << ", probe " << i;
            EXPECT_EQ(answer->m_count, static_cast<std::int64_t>(a_stored.size()))
                << a_what << ", probe " << i;
        }
    }
};

std::vector<RunResult> Results(int a_count, int a_seed)
{
    std::vector<RunResult> results;
    for (int i = 0; i < a_count; ++i)
        results.emplace_back(44 + (i * 13 + a_seed) % 29, 307 + (i * 31 + a_seed * 7) % 47, (i + a_seed) % 6);
    return results;
}
} // namespace

TEST_F(PostgresResultStoreTest, AnotherInstanceSeesPostsAfterARefresh)
{
    std::unique_ptr<PostgresResultStore> poster = Open();
    std::unique_ptr<PostgresResultStore> reader = Open();
    ASSERT_TRUE(poster && reader);
    const std::vector<RunResult> stored = Results(70, 1);
    ASSERT_TRUE(poster->StoreBatch({stored.begin(), stored.begin() + 40}));
    for (auto it = stored.begin() + 40; it != stored.end(); ++it)
        ASSERT_TRUE(poster->Rank(*it, true));
    const std::vector<RunResult> probes = Results(25, 5);

    // The poster counts its own posts at once; the reader answers from its copy until it refreshes.
    ExpectRanks(*poster, stored, probes, "the poster");
    EXPECT_TRUE(reader->AnswersRanksFromMemory());
    ExpectRanks(*reader, {}, probes, "the reader before its refresh");
    ASSERT_TRUE(reader->Refresh());
    ExpectRanks(*reader, stored, probes, "the reader after its refresh");
    std::unique_ptr<PostgresResultStore> fresh = Open();
    ASSERT_TRUE(fresh);
    ExpectRanks(*fresh, stored, probes, "a store opened afresh");

    // The default interval, with the refresh thread: one more post shows up without being asked.
    std::unique_ptr<PostgresResultStore> live = Open(PostgresResultStore::c_defaultRefreshMs);
    ASSERT_TRUE(live);
    ASSERT_TRUE(poster->Rank({44, 400, 0}, true));
    std::vector<RunResult> more = stored;
    more.emplace_back(44, 400, 0);
    for (int i = 0; i < 1000000 && live->Rank({44, 307, 5}, false).value_or(RankAnswer{}).m_count != 71; ++i)
        std::this_thread::yield();
    ExpectRanks(*live, more, probes, "a store refreshing on its own");
}

TEST_F(PostgresResultStoreTest, ConcurrentPostsFromTwoInstancesAreAllCounted)
{
    // Posts from both instances commit interleaved while one of them refreshes all the time: a
    // change number drawn by a transaction that commits after a higher one would be skipped.
    std::unique_ptr<PostgresResultStore> stores[2] = {Open(), Open()};
    ASSERT_TRUE(stores[0] && stores[1]);
    constexpr int c_threadsEach = 3;
    constexpr int c_postsEach = 30;
    std::vector<RunResult> perThread[2 * c_threadsEach];
    std::atomic<int> running{2 * c_threadsEach};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2 * c_threadsEach; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (const RunResult& result : Results(c_postsEach, 11 * t + 3))
                    if (stores[t % 2]->Rank(result, true)) perThread[t].push_back(result);
                --running;
            });
    int refreshes = 0;
    while (running > 0)
        refreshes += stores[1]->Refresh();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GT(refreshes, 0);

    std::vector<RunResult> stored;
    for (const std::vector<RunResult>& list : perThread)
    {
        EXPECT_EQ(list.size(), static_cast<std::size_t>(c_postsEach));
        stored.insert(stored.end(), list.begin(), list.end());
    }
    // Probes on every key posted: each touches its own lowest tree rows.
    for (std::unique_ptr<PostgresResultStore>& store : stores)
    {
        ASSERT_TRUE(store->Refresh());
        ExpectRanks(*store, stored, stored, "after the posts");
    }
}

TEST_F(PostgresResultStoreTest, WritersDrawChangeNumbersOnlyOnceTheyHoldThePostLock)
{
    // Another instance's commit is held open with the lock taken: a writer of this one must queue
    // on the lock before it draws a change number, or a refresh could see its number and then
    // never the other one's lower one.
    std::unique_ptr<PostgresResultStore> writer = Open();
    std::unique_ptr<PostgresResultStore> reader = Open();
    ASSERT_TRUE(writer && reader);
    std::vector<RunResult> stored = Results(10, 2);
    ASSERT_TRUE(writer->StoreBatch(stored));

    struct Case
    {
        const char* what;
        std::function<bool()> write;
        std::vector<RunResult> adds;
    };
    const std::vector<RunResult> batch = Results(5, 9);
    const Case cases[] = {
        {"a post",
         [&] {
             return writer->Rank({50, 333, 2}, true).has_value();
         },
         {{50, 333, 2}}},
        {"a seeding batch", [&] { return writer->StoreBatch(batch); }, batch},
    };
    pqxx::connection watch(m_db->GetDatabase());
    for (const Case& c : cases)
    {
        pqxx::connection other(m_db->GetDatabase());
        pqxx::work held(other);
        held.exec_params("SELECT pg_advisory_xact_lock($1)", PostgresResultStore::c_postLockId);
        const auto lastChange = [&]
        {
            pqxx::nontransaction read(watch);
            return read.exec("SELECT last_value FROM rank_tree_change")[0][0].as<long long>();
        };
        const long long changeBefore = lastChange();

        std::atomic<bool> done{false};
        bool wrote = false;
        std::thread writing(
            [&]
            {
                wrote = c.write();
                done = true;
            });
        bool waits = false;
        // Bounded: the lock is held meanwhile.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!waits && !done && std::chrono::steady_clock::now() < giveUp)
        {
            pqxx::nontransaction read(watch);
            waits = read.exec("SELECT count(*) FROM pg_locks l JOIN pg_database d ON l.database = d.oid"
                              " WHERE d.datname = current_database() AND l.locktype = 'advisory'"
                              " AND NOT l.granted")[0][0]
                        .as<int>() == 1;
            if (!waits) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(waits) << c.what << " did not queue on the lock";
        EXPECT_FALSE(done) << c.what << " went ahead while another instance held the lock";
        EXPECT_EQ(lastChange(), changeBefore) << c.what << " drew change numbers before holding the lock";

        held.commit();
        writing.join();
        EXPECT_TRUE(wrote) << c.what;
        stored.insert(stored.end(), c.adds.begin(), c.adds.end());
        ASSERT_TRUE(reader->Refresh());
        ExpectRanks(*reader, stored, stored, std::string("after ") + c.what);
    }
}

TEST_F(PostgresResultStoreTest, OpensAggregatesOfOlderLayouts)
{
    struct Case
    {
        const char* what;
        const char* tamper;
        bool opens;
    };
    const Case cases[] = {
        {"stored before change numbers",
         "DROP INDEX rank_tree_by_change; ALTER TABLE rank_tree DROP COLUMN change;"
         " DROP SEQUENCE rank_tree_change",
         true},
        {"a column of another layout", "ALTER TABLE rank_tree ADD COLUMN weight BIGINT", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        std::vector<RunResult> stored = Results(30, 2);
        {
            std::unique_ptr<PostgresResultStore> store = Open();
            ASSERT_TRUE(store);
            ASSERT_TRUE(store->StoreBatch(stored));
        }
        Tamper(c.tamper);
        std::unique_ptr<PostgresResultStore> migrated = Open();
        ASSERT_EQ(migrated != nullptr, c.opens);
        if (!migrated) continue;
        ExpectRanks(*migrated, stored, stored, "migrated");
        // Every row got a number of its own, and posts go on numbering them.
        pqxx::connection db(m_db->GetDatabase());
        pqxx::nontransaction read(db);
        const pqxx::row numbers =
            read.exec1("SELECT count(*), count(DISTINCT change), count(change) FROM rank_tree");
        EXPECT_EQ(numbers[0].as<long long>(), numbers[1].as<long long>());
        EXPECT_EQ(numbers[0].as<long long>(), numbers[2].as<long long>());
        std::unique_ptr<PostgresResultStore> other = Open();
        ASSERT_TRUE(other);
        ASSERT_TRUE(migrated->Rank({45, 350, 1}, true));
        stored.emplace_back(45, 350, 1);
        ASSERT_TRUE(other->Refresh());
        ExpectRanks(*other, stored, stored, "a post after migrating");
    }
}

TEST_F(PostgresResultStoreTest, FailingRefreshFallsBackToTheDatabase)
{
    std::unique_ptr<PostgresResultStore> reader = Open();
    std::unique_ptr<PostgresResultStore> poster = Open();
    ASSERT_TRUE(reader && poster);
    const std::vector<RunResult> stored = Results(20, 4);
    ASSERT_TRUE(poster->StoreBatch(stored));

    // The refresh query fails while the aggregate itself can still be read.
    Tamper("ALTER TABLE rank_tree RENAME COLUMN change TO moved");
    EXPECT_FALSE(reader->Refresh());
    EXPECT_FALSE(reader->AnswersRanksFromMemory());
    ExpectRanks(*reader, stored, stored, "while the refresh fails");

    Tamper("ALTER TABLE rank_tree RENAME COLUMN moved TO change");
    ASSERT_TRUE(reader->Refresh());
    EXPECT_TRUE(reader->AnswersRanksFromMemory());
    ExpectRanks(*reader, stored, stored, "once the refresh works again");
}
