// skirmora-highscore-seed: fills a store with made-up valid results for the benchmark, in batches,
// straight through the store (posting a million results one by one would take hours of fsyncs).
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <vector>

#include "CampaignLimits.h"
#include "ResultStore.h"

namespace
{
// xorshift64*: fixed seed, the same spread of results on every run.
class Draw
{
public:
    explicit Draw(std::uint64_t a_seed) : m_state(a_seed ? a_seed : 1) {}
    // An integer in [a_low, a_low + a_span).
    int Next(int a_low, int a_span)
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return a_low +
               static_cast<int>((m_state * 0x2545F4914F6CDD1DULL >> 33) % static_cast<std::uint64_t>(a_span));
    }

private:
    std::uint64_t m_state;
};
} // namespace

int main(int argc, char** argv)
{
    std::string db;
    long long count = 1000;
    int batch = 50000;
    CLI::App app{"Adds made-up valid results to a highscore store"};
    app.add_option("--db", db, "sqlite:PATH or postgresql://...")->required();
    app.add_option("--count", count, "Results to add")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--batch", batch, "Results per transaction")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);

    std::unique_ptr<ResultStore> store = ResultStore::Open(db, 1);
    if (!store) return 1;
    Draw draw(20261223);
    std::vector<RunResult> results;
    for (long long done = 0; done < count;)
    {
        results.clear();
        for (; done < count && results.size() < static_cast<std::size_t>(batch); ++done)
        {
            // Most campaigns take a few hundred days; some drag on much longer.
            const int days = CampaignLimits::c_minDays + draw.Next(0, 400) +
                             (draw.Next(0, 10) == 0 ? draw.Next(0, 3000) : 0);
            const int kills = CampaignLimits::c_minKills + draw.Next(0, days);
            const int deaths = draw.Next(0, 40);
            results.emplace_back(days, kills, deaths);
        }
        if (!store->StoreBatch(results))
        {
            std::cerr << "skirmora-highscore-seed: a batch failed\n";
            return 1;
        }
    }
    std::cout << "added " << count << " results\n";
    return 0;
}
