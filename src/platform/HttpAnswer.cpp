#include "platform/HttpAnswer.h"

#include <utility>

HttpResponse HttpAnswer::Make(int a_status, std::string a_body, const std::string& a_transportError)
{
    HttpResponse response;
    response.status = a_status;
    const bool failedStatus = a_status >= 400;
    // A body past the cap means the backend hung up on purpose: that, not the hang-up, is the news.
    const bool tooLarge = a_body.size() > HttpClient::c_maxBodyBytes;
    if (tooLarge && !failedStatus)
    {
        response.body = std::move(a_body);
        HttpClient::CapBody(response);
    }
    else if (!a_transportError.empty() && !tooLarge)
        response.error = a_transportError;
    else if (failedStatus)
        response.error = "HTTP status " + std::to_string(a_status);
    else if (a_status <= 0)
        response.error = "no answer";
    else
    {
        response.ok = true;
        response.body = std::move(a_body);
    }
    return response;
}
