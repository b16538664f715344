// skirmora-highscore: the service the game posts its won campaigns to and asks for world ranks.
#include <CLI/CLI.hpp>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "HighscoreServer.h"
#include "ProcessStart.h"
#include "ResultStore.h"
#include "RunVerifierPool.h"
#include "ServiceConfig.h"
#include "ServiceLog.h"
#include "VerifierConfig.h"
#include "VerifierOptions.h"

namespace
{
// A variable that is set but empty counts as unset. With XDG_DATA_HOME unset and HOME=/srv/hs the
// result is sqlite:/srv/hs/.local/share/skirmora-highscore/highscore.db; with neither, the path is
// relative to the working directory.
std::string DefaultDatabase()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return "sqlite:" + base + "/skirmora-highscore/highscore.db";
}

// "HOST:PORT" or "[IPv6]:PORT".
bool ParseListen(const std::string& a_text, std::string& a_host, int& a_port)
{
    // The last colon splits, so an IPv6 address keeps its own: "[::1]:8642" becomes host ::1 and
    // port 8642. The outputs are written only after the last check, so a refused text leaves them
    // as they were.
    const std::string::size_type colon = a_text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == a_text.size()) return false;
    std::string host = a_text.substr(0, colon);
    if (host.front() == '[')
    {
        // A lone "[" ends here too, as its last character is no "]", so the substr below has at
        // least two characters to strip.
        if (host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
    }
    const std::string port = a_text.substr(colon + 1);
    // Digits only, and at most five of them, keep stoi from throwing. 99999 still passes here and
    // fails the range check below.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    const int value = std::stoi(port);
    if (value > 65535 || host.empty()) return false;
    a_host = host;
    a_port = value;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    ServiceConfig config;
    std::string listen = "127.0.0.1:8642";
    // Set before the options are added: capture_default_str copies the value at that moment into
    // the help text.
    config.m_db = DefaultDatabase();

    CLI::App app{"Highscore service of Skirmora: stores won campaigns and answers their world rank."};
    // Only options added after this line inherit the policy. A repeated option then takes its last
    // value instead of being an error.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--listen", listen, "Address and port to listen on, HOST:PORT (port 0 picks a free one)")
        ->capture_default_str();
    app.add_option("--db", config.m_db, "Database: sqlite:PATH or postgresql://USER@HOST:PORT/NAME")
        ->capture_default_str();
    app.add_option("--workers", config.m_workers,
                   "Requests handled at once (with PostgreSQL also the database connections kept)")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--event-loops", config.m_eventLoops,
                   "Threads serving the connections. Default: the usable CPUs (at most 8)")
        ->check(CLI::Range(1, 64));
    app.add_option("--max-connections", config.m_maxConnections,
                   "Connections held at once; when full, idle ones make way for new ones")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000));
    app.add_option("--connections-per-client", config.m_connectionsPerClient,
                   "Connections one address may hold at once (0 = no cap; behind a proxy, fit its pool)")
        ->capture_default_str()
        ->check(CLI::Range(0, 1000000));
    app.add_option("--pg-refresh-ms", config.m_pgRefreshMs,
                   "PostgreSQL: pause between reads of the rank rows other instances changed")
        ->capture_default_str()
        ->check(CLI::Range(1, 60000));
    app.add_option("--queue", config.m_queueLimit,
                   "Requests that may wait for a worker (and posts in flight beyond --workers); beyond, 503")
        ->capture_default_str()
        ->check(CLI::Range(0, 100000));
    app.add_option("--queries-per-minute", config.m_queriesPerMinute,
                   "Rank queries per client and minute, 0 = no limit")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--posts-per-minute", config.m_postsPerMinute, "Posts per client and minute, 0 = no limit")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--client-address-header", config.m_clientAddressHeader,
                   "Header trusted proxies append the client's address to (e.g. X-Forwarded-For)");
    app.add_option("--trusted-proxy-hops", config.m_trustedProxyHops,
                   "Trusted proxies in front, each appending to that header: the client is the entry "
                   "this far from its end")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    app.add_option("--refusal-log-ms", config.m_refusalLogMs,
                   "Refusals (429, 503, unreadable requests) are logged summed up per client this often")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600000));
    app.add_option("--read-timeout-ms", config.m_readTimeoutMs, "Silence allowed while a request is read")
        ->capture_default_str()
        ->check(CLI::Range(1, 600000));
    app.add_option("--write-timeout-ms", config.m_writeTimeoutMs, "Stall allowed while an answer is sent")
        ->capture_default_str()
        ->check(CLI::Range(1, 600000));
    app.add_option("--request-deadline-ms", config.m_requestDeadlineMs,
                   "One whole request, head and body, however slowly it comes (at least the read timeout)")
        ->capture_default_str()
        ->check(CLI::Range(1, 600000));
    app.add_option("--keep-alive-ms", config.m_keepAliveMs, "Idle time before a kept connection is closed")
        ->capture_default_str()
        ->check(CLI::Range(0, 600000));
    app.add_option("--game-url", config.m_gameUrl,
                   "The browser build the replay links of /highscore2/top open")
        ->capture_default_str();
    app.add_option(
        "--public-url", config.m_publicUrl,
        "This service's URL as the browser build reaches it, for the replay links (empty: same origin)");
    VerifierConfig verifier;
    bool verifyInProcess = false;
    // The prefix keeps the shared verifier options apart from the service's own; the verifier
    // program adds the same ones with a bare "--".
    VerifierOptions::Add(app, verifier, "--check-");
    app.add_option(
           "--verifiers", verifier.m_jobs,
           "Runs verified at once by this service (SQLite; PostgreSQL with --verify-in-process), 0 = none")
        ->capture_default_str()
        ->check(CLI::Range(0, 256));
    app.add_flag("--verify-in-process", verifyInProcess,
                 "PostgreSQL: verify runs here too, as a skirmora-verifier would (SQLite always does)");
    // On a bad option, and on --help, this macro returns from main with CLI11's exit code, so
    // nothing below has been opened or started yet.
    CLI11_PARSE(app, argc, argv);
    VerifierOptions::Finish(verifier);

    if (!ParseListen(listen, config.m_host, config.m_port))
    {
        std::cerr << "skirmora-highscore: --listen wants HOST:PORT, not \"" << listen << "\"\n";
        return 2;
    }
    // A deadline shorter than the read timeout would cut off a silence that timeout still allows.
    // Asked for 5000 with a read timeout of 10000, the deadline becomes 10000.
    config.m_requestDeadlineMs = std::max(config.m_requestDeadlineMs, config.m_readTimeoutMs);

    // Declared before the stopper thread, which waits on it by reference, so it outlives that
    // thread.
    const ProcessStart process;

    std::unique_ptr<ResultStore> store =
        ResultStore::Open(config.m_db, config.m_workers, config.m_pgRefreshMs);
    if (!store) return 1;

    HighscoreServer server(config, *store);
    // Binding comes before the pool and the stopper exist, so a taken port can return from main
    // with no thread of theirs to end.
    if (!server.Bind())
    {
        ServiceLog::Write("skirmora-highscore: cannot listen on " + listen);
        return 1;
    }
    // SQLite's file is this process's alone, so its runs are verified here; PostgreSQL's by
    // skirmora-verifier programs unless asked.
    const bool sqlite = config.m_db.rfind("sqlite:", 0) == 0;
    std::unique_ptr<RunVerifierPool> verifiers;
    if (verifier.m_jobs > 0 && (sqlite || verifyInProcess))
    {
        verifiers = std::make_unique<RunVerifierPool>(*store, verifier);
        // The callback keeps a bare pointer, so the pool has to stay until serving is over; it is
        // reset only after Serve has returned.
        server.SetRunPosted([pool = verifiers.get()] { pool->Wake(); });
    }
    // Serve keeps the main thread busy, so a second thread waits for the signal and calls Stop,
    // which makes Serve return.
    std::thread stopper(
        [&server, &process]
        {
            process.Wait();
            ServiceLog::Write("skirmora-highscore: stopping");
            server.Stop();
        });

    // ParseListen took the brackets off; an IPv6 host gets them back so that the port stays
    // readable: ::1 is logged as [::1]:8642.
    const std::string host =
        config.m_host.find(':') == std::string::npos ? config.m_host : "[" + config.m_host + "]";
    // The port is asked of the server, not of config, since port 0 leaves the choice to the
    // system.
    ServiceLog::Write("skirmora-highscore: listening on " + host + ":" + std::to_string(server.GetPort()) +
                      ", database " + ResultStore::Describe(config.m_db) + ", " +
                      std::to_string(server.GetEventLoops()) + " event loops");
    const bool served = server.Serve();

    // Wakes the stopper when serving ended for another reason; after a signal it is gone already.
    if (!served) pthread_kill(stopper.native_handle(), SIGTERM);
    // The thread uses server and process by reference, and destroying a std::thread that was not
    // joined would end the program.
    stopper.join();
    // The pool works on the store, so it has to be gone first.
    verifiers.reset();
    store.reset();
    ServiceLog::Write("skirmora-highscore: stopped");
    return served ? 0 : 1;
}
