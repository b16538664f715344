// The HTTP side of the service: the highscore script, /healthz, per-client rate limits, request
// limits and time-outs, a bounded worker pool and one log line per request.
#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "RateLimiter.h"
#include "ServiceConfig.h"

class BoundedTaskQueue;
class EventFrontEnd;
class ResultStore;

class HighscoreServer : public httplib::Server
{
public:
    static constexpr const char* c_scriptPath = "/highscore2/highscore_qrv.php";
    static constexpr const char* c_healthPath = "/healthz";
    static constexpr const char* c_endMarker = "/VEX_RESULT_END";

    // a_store must outlive the server.
    HighscoreServer(const ServiceConfig& a_config, ResultStore& a_store);
    ~HighscoreServer() override;

    // Binds the configured address; false (logged) when it is taken or invalid.
    bool Bind();
    // The bound port (the chosen one when the configuration asked for 0).
    int GetPort() const { return m_port; }
    // The event loops serving the connections; 0: a worker thread per connection.
    int GetEventLoops() const { return m_eventLoops; }
    // Serves until Stop(); in-flight requests finish first.
    bool Serve();
    void Stop();

    // One request over a_stream, with its log line; a_last asks for Connection: close. Sets
    // a_close when the connection must not carry another request.
    void AnswerRequest(httplib::Stream& a_stream, bool a_last, bool& a_close);
    // True for a request head whose answer may wait on the database: a post, the health check,
    // or anything when the store does not answer ranks from memory.
    bool MayBlock(std::string_view a_head) const;

private:
    bool process_and_close_socket(socket_t a_socket) override;

    void AnswerScript(const httplib::Request& a_request, httplib::Response& a_response);
    void AnswerHealth(httplib::Response& a_response);
    std::string ClientOf(const httplib::Request& a_request) const;
    void LogRequest(const httplib::Request& a_request, const httplib::Response& a_response);

    const ServiceConfig m_config;
    ResultStore& m_store;
    RateLimiter m_queryLimit;
    RateLimiter m_postLimit;
    std::atomic<BoundedTaskQueue*> m_queue{nullptr};
    int m_port = 0;
    int m_eventLoops = 0;
    std::unique_ptr<EventFrontEnd> m_events; // none: a worker thread per connection
};
