/*
 * Queues requests with their callbacks and fails them all when polled.
 */
#include "platform/headless/NullHttpClient.h"

#include "platform/HttpAnswer.h"
#include "platform/Log.h"

void NullHttpClient::Get(const std::string& a_url, Callback a_done)
{
    m_pending.emplace_back(a_url, std::move(a_done));
}

void NullHttpClient::Poll()
{
    // Swapped out first: a callback may send a new request, which then waits in m_pending for the
    // next Poll.
    std::vector<std::pair<std::string, Callback>> pending;
    pending.swap(m_pending);
    for (auto& [url, done] : pending)
    {
        Log::Info("Http: request not sent, no network in this build");
        if (done) done(HttpAnswer::Make(0, "", "no network in this build"));
    }
}
