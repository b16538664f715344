// The stores, each backend on a fresh database: ranks, counts, durability across reopening,
// concurrent posts and seeding.
#include <gtest/gtest.h>

#include <pqxx/pqxx>
#include <sqlite3.h>

#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "BackendTest.h"
#include "CampaignLimits.h"
#include "ResultStore.h"

namespace
{
constexpr int c_connections = 4;

class ResultStoreTest : public BackendTest
{
protected:
    std::unique_ptr<ResultStore> Open() { return ResultStore::Open(m_db->GetDatabase(), c_connections); }

    // Runs a_sql on the test database behind the store's back.
    void Tamper(const std::string& a_sql)
    {
        if (GetParam() == eBackend::eSqlite)
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(m_db->GetDatabase().substr(7).c_str(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, a_sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
            return;
        }
        pqxx::connection db(m_db->GetDatabase());
        pqxx::nontransaction run(db);
        run.exec(a_sql);
    }
};

void ExpectAnswer(const std::optional<RankAnswer>& a_answer, std::int64_t a_rank, std::int64_t a_count,
                  const std::string& a_what)
{
    ASSERT_TRUE(a_answer.has_value()) << a_what;
    EXPECT_EQ(a_answer->m_rank, a_rank) << a_what;
    EXPECT_EQ(a_answer->m_count, a_count) << a_what;
}
} // namespace

TEST_P(ResultStoreTest, RanksFollowTheBestRunOrder)
{
    std::unique_ptr<ResultStore> store = Open();
    ASSERT_TRUE(store);
    struct Step
    {
        const char* what;
        RunResult result;
        bool post;
        std::int64_t rank, count;
    };
    const std::vector<Step> steps = {
        {"asking an empty list", {50, 400, 10}, false, 1, 0},
        {"the first post", {50, 400, 10}, true, 1, 1},
        {"asking does not store", {60, 400, 10}, false, 2, 1},
        {"fewer days beats any balance", {49, 310, 9}, true, 1, 2},
        {"a tie ranks beside its equal", {50, 395, 5}, true, 2, 3},
        {"same days, greater balance", {50, 401, 0}, true, 2, 4},
        {"same days, smaller balance", {50, 389, 0}, true, 5, 5},
        {"a day more never wins", {51, 9999, 0}, true, 6, 6},
        {"the tied pair after the change", {50, 400, 10}, false, 3, 6},
        {"the floor is first", {CampaignLimits::c_minDays, CampaignLimits::c_minKills, 0}, false, 1, 6},
        {"the ceiling is last",
         {CampaignLimits::c_maxDays, CampaignLimits::c_minKills, CampaignLimits::c_maxDeaths},
         false,
         7,
         6},
    };
    for (const Step& step : steps)
        ExpectAnswer(store->Rank(step.result, step.post), step.rank, step.count, step.what);

    EXPECT_FALSE(store->Rank({CampaignLimits::c_minDays - 1, 400, 0}, true).has_value());
    ExpectAnswer(store->Rank({50, 400, 10}, false), 3, 6, "a refused result is not stored");
}

TEST_P(ResultStoreTest, PostsSurviveReopening)
{
    {
        std::unique_ptr<ResultStore> store = Open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Rank({70, 400, 0}, true));
        ASSERT_TRUE(store->Rank({60, 400, 0}, true));
        ASSERT_TRUE(store->Rank({80, 400, 0}, true));
    }
    std::unique_ptr<ResultStore> store = Open();
    ASSERT_TRUE(store);
    ExpectAnswer(store->Rank({75, 400, 0}, false), 3, 3, "after reopening");
    EXPECT_TRUE(store->IsHealthy());
}

TEST_P(ResultStoreTest, ConcurrentPostsAreAnsweredAsIfOneByOne)
{
    std::unique_ptr<ResultStore> store = Open();
    ASSERT_TRUE(store);
    constexpr int c_threads = 8;
    constexpr int c_postsEach = 25;
    constexpr int c_total = c_threads * c_postsEach;
    // Mixed order with ties, so posts committed together rank against each other.
    const auto resultOf = [](int a_t, int a_i)
    { return RunResult(100 + (a_t * 7 + a_i * 3) % 23, 400 + (a_i * 5 + a_t) % 4, 0); };
    std::vector<std::pair<RunResult, RankAnswer>> answered[c_threads];
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < c_postsEach; ++i)
                    if (std::optional<RankAnswer> answer = store->Rank(resultOf(t, i), true))
                        answered[t].emplace_back(resultOf(t, i), *answer);
            });
    for (std::thread& thread : threads)
        thread.join();

    // Each post's count is its place in the order the store took them: the places must be 1 to
    // c_total, and each rank must count exactly the better posts placed before it.
    std::vector<const std::pair<RunResult, RankAnswer>*> byPlace(c_total + 1, nullptr);
    for (const auto& list : answered)
    {
        ASSERT_EQ(list.size(), static_cast<std::size_t>(c_postsEach));
        for (const auto& entry : list)
        {
            ASSERT_GE(entry.second.m_count, 1);
            ASSERT_LE(entry.second.m_count, c_total);
            ASSERT_EQ(byPlace[static_cast<std::size_t>(entry.second.m_count)], nullptr)
                << "two posts answered with count " << entry.second.m_count;
            byPlace[static_cast<std::size_t>(entry.second.m_count)] = &entry;
        }
    }
    for (int place = 1; place <= c_total; ++place)
    {
        std::int64_t better = 0;
        for (int earlier = 1; earlier < place; ++earlier)
            better += byPlace[earlier]->first.IsBetterThan(byPlace[place]->first);
        EXPECT_EQ(byPlace[place]->second.m_rank, better + 1) << "post placed " << place;
    }
    for (int k = 0; k < c_total; k += 17)
    {
        const RunResult probe = resultOf(k % c_threads, k / c_threads);
        std::int64_t better = 0;
        for (int place = 1; place <= c_total; ++place)
            better += byPlace[place]->first.IsBetterThan(probe);
        ExpectAnswer(store->Rank(probe, false), better + 1, c_total, "probe " + std::to_string(k));
    }
}

TEST_P(ResultStoreTest, SeededBatchRanksLikeCountingByHand)
{
    std::unique_ptr<ResultStore> store = Open();
    ASSERT_TRUE(store);
    std::vector<RunResult> seeded;
    for (int i = 0; i < 2000; ++i)
        seeded.emplace_back(44 + (i * 7919) % 61, 307 + (i * 104729) % 53, (i * 31) % 9);
    ASSERT_TRUE(store->StoreBatch(seeded));
    ASSERT_TRUE(store->StoreBatch({})); // nothing to add is not a failure

    for (int i = 0; i < 2000; i += 97)
    {
        const RunResult& probe = seeded[static_cast<std::size_t>(i)];
        std::int64_t better = 0;
        for (const RunResult& r : seeded)
            if (r.IsBetterThan(probe)) ++better;
        ExpectAnswer(store->Rank(probe, false), better + 1, 2000, "probe " + std::to_string(i));
    }
    EXPECT_FALSE(store->StoreBatch({{50, 400, 0}, {CampaignLimits::c_minDays - 1, 400, 0}}));
    ExpectAnswer(store->Rank({CampaignLimits::c_maxDays, CampaignLimits::c_minKills, 0}, false), 2001, 2000,
                 "a refused batch stores nothing");
}

TEST_P(ResultStoreTest, RefusesAnAggregateOfAnotherLayout)
{
    ASSERT_TRUE(Open());
    Tamper("UPDATE meta SET value = value + 1 WHERE key = 'rank_layout'");
    EXPECT_FALSE(Open());
}

TEST_P(ResultStoreTest, RanksFromMemoryMatchTheFile)
{
    // The SQLite store answers from its copy of the aggregate: a store opened afresh (reading the
    // file) and the one that made the posts (keeping its copy in step) must agree everywhere.
    std::vector<RunResult> posted;
    for (int i = 0; i < 60; ++i)
        posted.emplace_back(44 + (i * 13) % 23, 307 + (i * 29) % 41, i % 5);
    std::vector<RankAnswer> before;
    {
        std::unique_ptr<ResultStore> store = Open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->StoreBatch({posted.begin(), posted.begin() + 30}));
        for (auto it = posted.begin() + 30; it != posted.end(); ++it)
            ASSERT_TRUE(store->Rank(*it, true));
        for (const RunResult& probe : posted)
            before.push_back(store->Rank(probe, false).value_or(RankAnswer{}));
    }
    std::unique_ptr<ResultStore> reopened = Open();
    ASSERT_TRUE(reopened);
    for (std::size_t i = 0; i < posted.size(); ++i)
    {
        std::int64_t better = 0;
        for (const RunResult& r : posted)
            better += r.IsBetterThan(posted[i]);
        ExpectAnswer(reopened->Rank(posted[i], false), better + 1, 60,
                     "reopened, probe " + std::to_string(i));
        EXPECT_EQ(before[i].m_rank, better + 1) << "in step, probe " << i;
        EXPECT_EQ(before[i].m_count, 60) << "in step, probe " << i;
    }
}

SKIRMORA_FOR_EACH_BACKEND(ResultStoreTest);

TEST(SqliteResultStoreTest, RefusesAFileAnotherStoreHasOpen)
{
    // A second writer would make the first one's copy of the aggregate stale.
    std::string whyNot;
    std::unique_ptr<TestDatabase> db = TestDatabase::Create(eBackend::eSqlite, whyNot);
    ASSERT_TRUE(db) << whyNot;
    std::unique_ptr<ResultStore> first = ResultStore::Open(db->GetDatabase(), 1);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->Rank({60, 400, 0}, true));
    EXPECT_FALSE(ResultStore::Open(db->GetDatabase(), 1));
    first.reset();
    std::unique_ptr<ResultStore> after = ResultStore::Open(db->GetDatabase(), 1);
    ASSERT_TRUE(after);
    ExpectAnswer(after->Rank({61, 400, 0}, false), 2, 1, "once the first is closed");
}

TEST(ResultStoreOpenTest, RefusesUnknownDatabases)
{
    for (const char* database : {"", "sqlite:", "mysql://user@host/db", "highscore.db"})
        EXPECT_FALSE(ResultStore::Open(database, 1)) << '"' << database << '"';
}

TEST(ResultStoreOpenTest, DescribeHidesPasswords)
{
    EXPECT_EQ(ResultStore::Describe("postgresql://hs:secret@db.example:5432/hs"),
              "postgresql://hs:***@db.example:5432/hs");
    EXPECT_EQ(ResultStore::Describe("postgresql://hs@db.example/hs"), "postgresql://hs@db.example/hs");
    EXPECT_EQ(ResultStore::Describe("postgresql://db.example:5432/hs"), "postgresql://db.example:5432/hs");
    EXPECT_EQ(ResultStore::Describe("sqlite:/var/lib/hs.db"), "sqlite:/var/lib/hs.db");
    EXPECT_EQ(ResultStore::Describe("postgresql://db.example/hs?user=hs&password=secret&sslmode=require"),
              "postgresql://db.example/hs?user=hs&password=***&sslmode=require");
    EXPECT_EQ(ResultStore::Describe("postgresql://hs:a@db.example/hs?password=b"),
              "postgresql://hs:***@db.example/hs?password=***");
}
