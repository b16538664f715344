// An HTTP client that counts the requests it is given and answers none.
#pragma once

#include <string>

#include "platform/HttpClient.h"

class CountingHttp : public HttpClient
{
public:
    void Get(const std::string&, Callback) override { ++m_requests; }
    void Post(const std::string&, const std::string&, const std::string&, Callback) override { ++m_requests; }
    void Poll() override {}
    bool IsBusy() const override { return false; }

    int m_requests = 0;
};
