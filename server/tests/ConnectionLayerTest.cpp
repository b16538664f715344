// Which connection layer the service picks for a store, when none is asked for on the command line.
#include <gtest/gtest.h>

#include "HighscoreServer.h"
#include "ResultStore.h"

namespace
{
// Answers nothing; only what it says of its copy of the aggregate matters here.
class MemoryClaims : public ResultStore
{
public:
    MemoryClaims(bool a_keeps, bool a_answersNow) : m_keeps(a_keeps), m_answersNow(a_answersNow) {}
    std::optional<RankAnswer> Rank(const RunResult&, bool) override { return std::nullopt; }
    bool StoreBatch(const std::vector<RunResult>&) override { return false; }
    bool IsHealthy() override { return true; }
    bool KeepsRanksInMemory() const override { return m_keeps; }
    bool AnswersRanksFromMemory() const override { return m_answersNow; }

private:
    bool m_keeps, m_answersNow;
};
} // namespace

TEST(ConnectionLayerTest, FollowsWhatTheStoreKeepsNotHowFreshItIsAtStart)
{
    struct Case
    {
        const char* what;
        bool keeps, answersNow;
        int asked; // --event-loops; -1: not given
        bool loops;
    };
    const Case cases[] = {
        // A PostgreSQL store whose first read of a large aggregate outlasted the freshness
        // allowance: its copy is still the way ranks are answered.
        {"a copy that is not fresh yet", true, false, -1, true},
        {"a fresh copy", true, true, -1, true},
        {"no copy", false, false, -1, false},
        {"a thread per connection asked for", true, true, 0, false},
        {"loops asked for without a copy", false, false, 3, true},
    };
    for (const Case& c : cases)
    {
        MemoryClaims store(c.keeps, c.answersNow);
        ServiceConfig config;
        config.m_eventLoops = c.asked;
        HighscoreServer server(config, store);
        if (c.asked > 0)
            EXPECT_EQ(server.GetEventLoops(), c.asked) << c.what;
        else
            EXPECT_EQ(server.GetEventLoops() > 0, c.loops) << c.what;
    }
}
