// An HTTP client that keeps every request; the test decides when and how each one ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

class RecordingHttpClient : public HttpClient
{
public:
    struct Request
    {
        std::string url;
        Callback done;
        std::string method = "GET";
        std::string body, contentType;
    };

    void Get(const std::string& a_url, Callback a_done) override
    {
        m_requests.push_back(Request{a_url, std::move(a_done), "GET", {}, {}});
    }
    void Post(const std::string& a_url, const std::string& a_body, const std::string& a_contentType,
              Callback a_done) override
    {
        m_requests.push_back(Request{a_url, std::move(a_done), "POST", a_body, a_contentType});
    }
    void Poll() override {}
    bool IsBusy() const override { return !m_requests.empty(); }

    // Ends request a_index with a_status (0: no answer at all, as from a dead service).
    void Answer(std::size_t a_index, int a_status, const std::string& a_body)
    {
        HttpResponse response;
        response.status = a_status;
        response.ok = a_status > 0 && a_status < 400;
        response.body = response.ok ? a_body : "";
        response.error = response.ok ? "" : a_status ? "HTTP status " + std::to_string(a_status) : "refused";
        m_requests.at(a_index).done(response);
    }
    void Finish(std::size_t a_index, bool a_ok, const std::string& a_body)
    {
        Answer(a_index, a_ok ? 200 : 500, a_body);
    }

    std::vector<Request> m_requests;
};
