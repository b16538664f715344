/*
 * Blocks the stop signals before starting the log writer, because a thread inherits its creator's
 * mask and an unblocked one could take the signal away from sigwait.
 */
#include "ProcessStart.h"

#include <pthread.h>
#include <unistd.h>

#include "ServiceLog.h"

ProcessStart::ProcessStart()
{
    sigemptyset(&m_stopSignals);
    sigaddset(&m_stopSignals, SIGTERM);
    sigaddset(&m_stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &m_stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    ServiceLog::StartBackground(STDERR_FILENO);
}

ProcessStart::~ProcessStart()
{
    ServiceLog::StopBackground();
}

int ProcessStart::Wait() const
{
    int signal = 0;
    sigwait(&m_stopSignals, &signal);
    return signal;
}
