// HTTP GET and POST over libcurl. One worker thread runs the transfers one after another; finished answers
// wait in a queue until Poll() hands them to their callbacks on the main thread.
// Answers follow HttpAnswer's rule (a failure has no body and a one-line reason). Failures are
// logged without the query string.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/HttpClient.h"

class CurlHttpClient : public HttpClient
{
public:
    static constexpr long c_defaultConnectTimeoutMs = 5000;
    static constexpr long c_defaultTransferTimeoutMs = 15000;

    explicit CurlHttpClient(long a_connectTimeoutMs = c_defaultConnectTimeoutMs,
                            long a_transferTimeoutMs = c_defaultTransferTimeoutMs);
    // Aborts the running transfer, drops queued and undelivered ones (their callbacks are not
    // called) and joins the worker.
    ~CurlHttpClient() override;

    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Get(const std::string& a_url, Callback a_done) override;
    void Post(const std::string& a_url, const std::string& a_body, const std::string& a_contentType,
              Callback a_done) override;
    void Poll() override;
    // A request was started and its callback has not run yet.
    bool IsBusy() const override { return !m_callbacks.empty(); }

    // The URL without query and fragment: what may go into the log.
    static std::string StripQuery(const std::string& a_url);

private:
    struct Job
    {
        std::uint64_t id;
        std::string url;
        bool post = false;
        std::string body, contentType;
    };
    struct Finished
    {
        std::uint64_t id;
        HttpResponse response;
    };
    // Main thread only; the worker never touches a callback.
    struct Waiting
    {
        Callback done;
        std::string logUrl;
    };

    void Start(Job a_job, Callback a_done);
    void WorkerLoop();
    HttpResponse Transfer(const Job& a_job);

    const long m_connectTimeoutMs;
    const long m_transferTimeoutMs;

    std::uint64_t m_nextId = 1;
    std::unordered_map<std::uint64_t, Waiting> m_callbacks;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::vector<Finished> m_finished;
    std::atomic<bool> m_stopping{false};
    std::thread m_worker;
};
