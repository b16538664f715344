// skirmora-verifier: verifies the runs posted to a PostgreSQL highscore database, alongside any
// number of others on any machine. Each job is held under a lease: a verifier that dies mid-job
// loses nothing, its job is taken again once the lease has run out.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>

#include "ProcessStart.h"
#include "ResultStore.h"
#include "RunVerifierPool.h"
#include "ServiceLog.h"
#include "VerifierConfig.h"
#include "VerifierOptions.h"

namespace
{
// The store's copy of the rank aggregate is not used here; it is refreshed only this seldom.
constexpr int c_refreshMs = 60000;
} // namespace

int main(int argc, char** argv)
{
    std::string database;
    VerifierConfig config;
    CLI::App app{"Verifier of Skirmora's posted runs: replays them with skirmora-run-check."};
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--database", database, "postgresql://USER@HOST:PORT/NAME")->required();
    app.add_option("--jobs", config.m_jobs, "Runs verified at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 256));
    app.add_option("--poll-ms", config.m_pollMs, "With nothing to do, how often to look for work")
        ->capture_default_str()
        ->check(CLI::Range(10, 60000));
    VerifierOptions::Add(app, config, "--");
    CLI11_PARSE(app, argc, argv);
    VerifierOptions::Finish(config);
    if (!ResultStore::IsPostgres(database))
    {
        std::cerr << "skirmora-verifier: --database wants a postgresql:// URL (SQLite's runs are verified by "
                     "the service itself)\n";
        return 2;
    }

    const ProcessStart process;

    std::unique_ptr<ResultStore> store = ResultStore::Open(database, config.m_jobs, c_refreshMs);
    if (!store) return 1;
    auto pool = std::make_unique<RunVerifierPool>(*store, config);
    ServiceLog::Write("skirmora-verifier: verifying, database " + ResultStore::Describe(database) + ", " +
                      std::to_string(config.m_jobs) + " jobs");
    process.Wait();
    ServiceLog::Write("skirmora-verifier: stopping");
    pool.reset();
    store.reset();
    ServiceLog::Write("skirmora-verifier: stopped");
    return 0;
}
