// How one service instance runs: set from the command line, defaults for a local game.
#pragma once

#include <string>

struct ServiceConfig
{
    std::string m_host = "127.0.0.1";
    int m_port = 8642; // 0 picks a free port (the log line tells which)
    std::string m_db;  // "sqlite:PATH" or "postgresql://..."

    int m_workers = 16;    // requests handled at once; with PostgreSQL also the connections kept
    int m_queueLimit = 64; // connections waiting for a worker; beyond, 503 at once
    int m_pgRefreshMs = 2; // PostgreSQL: pause between refreshes of the copy of the rank aggregate
    // Threads that each serve many connections (the requests that may block go to the workers); 0
    // gives every connection a worker thread of its own instead. Below 0: chosen by the store. When
    // it keeps ranks in memory (both stores do), one loop per usable CPU, at most 8; otherwise
    // every request waits on the database, and handing each to a worker would cost more than the
    // loops save.
    int m_eventLoops = -1;

    // Per client and minute; 0 switches the limit off. Bursts of a tenth of a minute's worth
    // (at least c_minBurst) pass at once.
    double m_queriesPerMinute = 120;
    double m_postsPerMinute = 12;
    // Trusted header with the client's address, for instances behind a proxy (e.g.
    // X-Forwarded-For: its first entry counts). Empty: the connection's address.
    std::string m_clientAddressHeader;

    int m_readTimeoutMs = 5000;      // silence while a request is being read
    int m_writeTimeoutMs = 5000;     // a stalled reader of our answer
    int m_keepAliveMs = 5000;        // idle connection between requests
    int m_requestDeadlineMs = 10000; // one whole request, however it trickles in
    int m_maxRequestBytes = 16384;   // request line and headers together
    int m_maxRequestsPerConnection = 1000;
};
