// Background HTTP GET and POST. The transfer runs off the main thread; the answer is handed to the callback
// on the main thread, from Poll(), which the engine calls once per frame.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct HttpResponse
{
    bool ok = false;   // a complete answer arrived
    int status = 0;    // HTTP status, 0 when no answer arrived
    std::string body;  // the answer body as text
    std::string error; // why not, in one line, when !ok
    bool cut = false;  // longer than the cap: not ok, and body holds only its first c_maxBodyBytes bytes
};

class HttpClient
{
public:
    using Callback = std::function<void(const HttpResponse&)>;
    // Our answers are a few bytes; anything bigger is not ours and is cut off here, in every backend.
    static constexpr std::size_t c_maxBodyBytes = 64 * 1024;

    // The one rule for an answer's size: a body past the cap keeps its first c_maxBodyBytes bytes
    // and the answer counts as failed, marked cut. Backends read at most one byte past the cap.
    static void CapBody(HttpResponse& a_response)
    {
        if (a_response.body.size() <= c_maxBodyBytes) return;
        a_response.body.resize(c_maxBodyBytes);
        a_response.cut = true;
        a_response.ok = false;
        a_response.error = "answer larger than " + std::to_string(c_maxBodyBytes) + " bytes";
    }

    virtual ~HttpClient() = default;
    virtual void Get(const std::string& a_url, Callback a_done) = 0;
    // a_body (any bytes) sent as a_contentType; the answer as for Get.
    virtual void Post(const std::string& a_url, const std::string& a_body, const std::string& a_contentType,
                      Callback a_done) = 0;
    // Delivers finished transfers to their callbacks; main thread only.
    virtual void Poll() = 0;
    virtual bool IsBusy() const = 0;
};
