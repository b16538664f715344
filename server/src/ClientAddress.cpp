/*
 * Splits the forwarded header at commas, trims blanks and counts back from the end by the number
 * of proxies, with the peer address as the fallback.
 */
#include "ClientAddress.h"

#include <vector>

std::string ClientAddress::FromForwarded(std::string_view a_header, int a_hops, const std::string& a_peer)
{
    std::vector<std::string_view> entries;
    while (!a_header.empty())
    {
        const std::size_t comma = a_header.find(',');
        std::string_view entry = a_header.substr(0, comma);
        a_header = comma == std::string_view::npos ? std::string_view() : a_header.substr(comma + 1);
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t'))
            entry.remove_prefix(1);
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t'))
            entry.remove_suffix(1);
        // An empty entry between commas is kept, since dropping it would shift the count from the
        // end.
        entries.push_back(entry);
    }
    if (entries.empty()) return a_peer;
    // With entries a, b, c and 2 hops, index 3 - 2 = 1 picks b. Raising the count to at least 1
    // keeps the index inside the list.
    const std::size_t hops = static_cast<std::size_t>(a_hops < 1 ? 1 : a_hops);
    // Fewer entries than proxies: every one was appended by a trusted proxy, the first is nearest
    // to the client.
    const std::string_view client = entries.size() >= hops ? entries[entries.size() - hops] : entries.front();
    return client.empty() ? a_peer : std::string(client);
}
