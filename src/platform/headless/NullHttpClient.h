// HTTP without a network backend: every request fails, on the main thread, in the next Poll.
#pragma once

#include <vector>

#include "platform/HttpClient.h"

class NullHttpClient : public HttpClient
{
public:
    void Get(const std::string& a_url, Callback a_done) override;
    void Post(const std::string& a_url, const std::string&, const std::string&, Callback a_done) override
    {
        Get(a_url, std::move(a_done));
    }
    void Poll() override;
    bool IsBusy() const override { return !m_pending.empty(); }

private:
    std::vector<std::pair<std::string, Callback>> m_pending;
};
