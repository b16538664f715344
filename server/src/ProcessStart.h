// What the service's programs do first: SIGTERM and SIGINT are blocked in every thread (those
// started later inherit it) and taken by one with Wait(), a closed peer's SIGPIPE is ignored, and
// log lines go to standard error from a writer thread until this is gone, which writes out what is
// still queued on every way out of main.
#pragma once

#include <signal.h>

class ProcessStart
{
public:
    ProcessStart();
    ~ProcessStart();
    ProcessStart(const ProcessStart&) = delete;
    ProcessStart& operator=(const ProcessStart&) = delete;

    // Waits for a stop signal and says which came.
    int Wait() const;

private:
    sigset_t m_stopSignals;
};
