// The stores, each backend on a fresh database: ranks, counts, durability across reopening,
// concurrent posts and seeding.
#include <gtest/gtest.h>

#include <pqxx/pqxx>
#include <sqlite3.h>

#include <set>
#include <thread>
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

TEST_P(ResultStoreTest, ConcurrentPostsAreAllCounted)
{
    std::unique_ptr<ResultStore> store = Open();
    ASSERT_TRUE(store);
    constexpr int c_threads = 8;
    constexpr int c_postsEach = 25;
    std::vector<std::vector<RankAnswer>> answers(c_threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < c_postsEach; ++i)
                {
                    // Distinct days: result (t, i) has exactly t * c_postsEach + i better ones.
                    const RunResult result(100 + t * c_postsEach + i, 400, 0);
                    if (std::optional<RankAnswer> answer = store->Rank(result, true))
                        answers[t].push_back(*answer);
                }
            });
    for (std::thread& thread : threads)
        thread.join();

    constexpr int c_total = c_threads * c_postsEach;
    for (const std::vector<RankAnswer>& list : answers)
    {
        ASSERT_EQ(list.size(), static_cast<std::size_t>(c_postsEach));
        for (const RankAnswer& answer : list)
        {
            EXPECT_GE(answer.m_rank, 1);
            EXPECT_LE(answer.m_rank, answer.m_count); // the post itself is counted
            EXPECT_LE(answer.m_count, c_total);
        }
    }
    for (int k = 0; k < c_total; k += 17)
        ExpectAnswer(store->Rank({100 + k, 400, 0}, false), k + 1, c_total, "result " + std::to_string(k));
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

SKIRMORA_FOR_EACH_BACKEND(ResultStoreTest);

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
