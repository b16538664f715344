// How one service instance runs: set from the command line, defaults for a local game.
#pragma once

#include <string>

struct ServiceConfig
{
    std::string m_host = "127.0.0.1";
    int m_port = 8642; // 0 picks a free port (the log line tells which)
    std::string m_db;  // "sqlite:PATH" or "postgresql://..."

    int m_workers = 16;    // requests that may wait on the database (health checks, PostgreSQL
                           // ranks while its copy is not fresh) handled at once; with PostgreSQL
                           // also the database connections kept
    int m_queueLimit = 64; // such requests waiting for a worker; beyond, 503 at once. Posts in
                           // flight (waiting for their commit) are bounded by workers + queue too.
    int m_pgRefreshMs = 2; // PostgreSQL: pause between refreshes of the copy of the rank aggregate
    // Threads that each serve many connections (the requests that may block go to the workers).
    // 0 or below: one per usable CPU, at most 8.
    int m_eventLoops = -1;
    // Connections held at once; when full, an idle one (then the one reading a request the
    // longest) is closed for a new one. Bounded by the descriptors the process may open.
    int m_maxConnections = 10000;
    // Connections one address may hold at once; 0: no cap. Behind a proxy every connection is the
    // proxy's, so it needs a cap that fits the proxy's pool (or none).
    int m_connectionsPerClient = 16;
    // Refusals (429, 503, unreadable requests) are logged summed up, once per this interval.
    int m_refusalLogMs = 10000;

    // Per client and minute; 0 switches the limit off. Bursts of a tenth of a minute's worth
    // (at least c_minBurst) pass at once.
    double m_queriesPerMinute = 120;
    double m_postsPerMinute = 12;
    // Trusted header with the client's address, for instances behind a proxy (e.g.
    // X-Forwarded-For). Empty: the connection's address.
    std::string m_clientAddressHeader;
    // Trusted proxies in front of the service, each appending to that header: the client is the
    // entry this far from the end (the one the nearest proxy appended for 1).
    int m_trustedProxyHops = 1;

    int m_readTimeoutMs = 5000;      // silence while a request is being read
    int m_writeTimeoutMs = 5000;     // a stalled reader of our answer
    int m_keepAliveMs = 5000;        // idle connection between requests
    int m_requestDeadlineMs = 10000; // one whole request, however it trickles in
    int m_maxRequestBytes = 16384;   // request line and headers together
    int m_maxRequestsPerConnection = 1000;
    // Request bodies (posted run records, each at most HttpHead::c_maxBody) held at once by all
    // connections together; a post that does not fit gets 503.
    int m_maxBodyMegabytes = 64;

    // The replay links of /highscore2/top: GAME_URL?replay=SERVICE_URL/highscore2/runs/ID/record.
    std::string m_gameUrl = "/";
    std::string m_publicUrl; // SERVICE_URL; empty: the record's path alone (same origin)
};
