// Who a request comes from, for the rate limits: the connection's address, or behind trusted
// proxies the address the nearest of them was connected from. Each proxy appends the address it
// was connected from to the header (X-Forwarded-For style), so only the entries those proxies
// appended can be believed: with N trusted proxies the client is the N-th entry from the end.
// Entries before it are whatever the client wrote.
#pragma once

#include <string>
#include <string_view>

class ClientAddress
{
public:
    // a_header: the header's value (several field lines joined with commas); a_hops: the trusted
    // proxies in front of the service (at least 1). The connection's a_peer when the header is
    // empty or its entry is.
    static std::string FromForwarded(std::string_view a_header, int a_hops, const std::string& a_peer);
};
