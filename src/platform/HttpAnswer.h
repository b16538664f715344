// The one rule that turns what a transport saw into the HttpResponse callers read, the same for
// every backend (curl, the browser's fetch, the null client):
// - no complete transfer (a transport error): not ok, no body, the transport's reason;
// - a status of 400 or more: not ok, no body, "HTTP status N". An error page is not the service's
//   answer, and a caller that reads bodies must never mistake one for it;
// - a body past HttpClient::c_maxBodyBytes (the backend stopped reading one byte past it): cut by
//   HttpClient::CapBody, its first bytes kept, not ok;
// - otherwise ok, with the body.
#pragma once

#include <string>

#include "platform/HttpClient.h"

class HttpAnswer
{
public:
    // a_status: the answer's HTTP status, 0 when none arrived. a_body: what was read of it.
    // a_transportError: why the transfer did not complete, in one line; "" when it did.
    static HttpResponse Make(int a_status, std::string a_body, const std::string& a_transportError);
};
