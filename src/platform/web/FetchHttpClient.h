// HTTP GET and POST through the browser's fetch: the transfer runs in the browser, the answer reaches its
// callback on the main thread from Poll(). The server must allow the page's origin (CORS).
#pragma once

#include <map>

#include "platform/HttpClient.h"

class FetchHttpClient : public HttpClient
{
public:
    void Get(const std::string& a_url, Callback a_done) override;
    void Post(const std::string& a_url, const std::string& a_body, const std::string& a_contentType,
              Callback a_done) override;
    void Poll() override;
    bool IsBusy() const override { return !m_pending.empty(); }

private:
    std::map<int, Callback> m_pending; // by the glue's request id
};
