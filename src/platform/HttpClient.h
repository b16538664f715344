// Background HTTP GET. The transfer runs off the main thread; the answer is handed to the callback
// on the main thread, from Poll(), which the engine calls once per frame.
#pragma once

#include <functional>
#include <string>

struct HttpResponse
{
    bool ok = false;   // a complete answer arrived
    int status = 0;    // HTTP status, 0 when no answer arrived
    std::string body;  // the answer body as text
    std::string error; // why not, in one line, when !ok
};

class HttpClient
{
public:
    using Callback = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;
    virtual void Get(const std::string& a_url, Callback a_done) = 0;
    // Delivers finished transfers to their callbacks; main thread only.
    virtual void Poll() = 0;
    virtual bool IsBusy() const = 0;
};
