// Which requests the event loops answer themselves and which go to a worker, for what the store
// says of its copy of the aggregate; and how many loops serve when none is asked for.
#include <gtest/gtest.h>

#include "HighscoreServer.h"
#include "HttpHead.h"
#include "ResultStore.h"
#include "TestRequests.h"

namespace
{
// Answers nothing; only what it says of its copy of the aggregate matters here.
class MemoryClaims : public ResultStore
{
public:
    explicit MemoryClaims(bool a_answersNow) : m_answersNow(a_answersNow) {}
    std::optional<RankAnswer> Rank(const RunResult&, bool) override { return std::nullopt; }
    bool StoreBatch(const std::vector<RunResult>&) override { return false; }
    bool IsHealthy() override { return true; }
    bool AnswersRanksFromMemory() const override { return m_answersNow; }

private:
    bool m_answersNow;
};
} // namespace

TEST(ConnectionLayerTest, RequestsThatMayWaitOnTheDatabaseGoToAWorker)
{
    struct Case
    {
        const char* what;
        std::string target;
        bool answersNow; // the store's copy answers ranks right now
        bool blocks;
    };
    const RunResult sample{60, 420, 3};
    const Case cases[] = {
        {"a rank from a fresh copy", ScriptTarget(sample, false), true, false},
        // A PostgreSQL copy that is not fresh (a large aggregate's first read, a lagging refresh).
        {"a rank while the copy is not fresh", ScriptTarget(sample, false), false, true},
        {"a post", ScriptTarget(sample, true), true, true},
        {"a post spelt with escapes", std::string(HighscoreServer::c_scriptPath) + "?%70ostit=1", true, true},
        {"the health check", HighscoreServer::c_healthPath, true, true},
        {"another path", "/other", false, false},
    };
    for (const Case& c : cases)
    {
        MemoryClaims store(c.answersNow);
        HighscoreServer server(ServiceConfig{}, store);
        HttpHead head;
        ASSERT_EQ(head.Parse("GET " + c.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), 0) << c.what;
        EXPECT_EQ(server.MayBlock(head), c.blocks) << c.what;
    }
}

TEST(ConnectionLayerTest, LoopsAsAskedOrOnePerUsableCpu)
{
    MemoryClaims store(true);
    ServiceConfig config;
    config.m_eventLoops = 3;
    EXPECT_EQ(HighscoreServer(config, store).GetEventLoops(), 3);
    config.m_eventLoops = -1;
    const int chosen = HighscoreServer(config, store).GetEventLoops();
    EXPECT_GE(chosen, 1);
    EXPECT_LE(chosen, 8);
}
