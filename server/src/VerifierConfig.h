// How posted runs are verified: the checker program, its caps, and the verifier threads.
#pragma once

#include <string>

struct VerifierConfig
{
    std::string m_runCheck; // the skirmora-run-check program; empty: next to this executable
    int m_jobs = 2;         // verifier threads, each with one checker process at a time
    int m_maxSeconds = 20;  // wall time of one replay; the checker is killed a little after it
    int m_maxMemoryMb = 512;
    long long m_maxFrames = 0; // 0: the checker's own cap
    int m_leaseSeconds = 60;   // PostgreSQL: a taken job is another verifier's after this
    int m_pollMs = 250;        // with nothing to do, how often the queue is looked at again
};
