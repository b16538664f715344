/*
 * Starts transfers through the page's glue and files each callback under the request id that comes
 * back. Poll() then drains the finished ids, turns each into an HttpResponse and runs the
 * callbacks, so no answer is delivered unless Poll() is called.
 */
#include "platform/web/FetchHttpClient.h"

#include <vector>

#include "platform/HttpAnswer.h"
#include "platform/web/WebGlue.h"

void FetchHttpClient::Get(const std::string& a_url, Callback a_done)
{
    m_pending[skirmora_http_get(a_url.c_str(), static_cast<int>(c_maxBodyBytes))] = std::move(a_done);
}

void FetchHttpClient::Post(const std::string& a_url, const std::string& a_body,
                           const std::string& a_contentType, Callback a_done)
{
    // The body goes with its length, so its end does not depend on a terminating zero.
    m_pending[skirmora_http_post(a_url.c_str(), a_body.data(), static_cast<int>(a_body.size()),
                                 a_contentType.c_str(), static_cast<int>(c_maxBodyBytes))] =
        std::move(a_done);
}

void FetchHttpClient::Poll()
{
    // Collected first: a callback may start the next request.
    std::vector<std::pair<Callback, HttpResponse>> finished;
    for (int id = skirmora_http_poll(); id >= 0; id = skirmora_http_poll())
    {
        // The page reads at most one byte past the cap and hands over what it saw, unjudged.
        HttpResponse r = HttpAnswer::Make(skirmora_http_status(id), TakeJsString(skirmora_http_body(id)),
                                          TakeJsString(skirmora_http_error(id)));
        // Comes after the status, body and error are read, since the glue drops the id here.
        skirmora_http_forget(id);
        auto it = m_pending.find(id);
        if (it == m_pending.end()) continue;
        finished.emplace_back(std::move(it->second), std::move(r));
        m_pending.erase(it);
    }
    // These requests have left m_pending already, so IsBusy() no longer counts them inside a
    // callback.
    for (auto& [done, response] : finished)
        if (done) done(response);
}
