// Reading request heads strictly: what the game and ordinary clients send is read, each lax form
// is refused with its status, and a head's end is found however it arrives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientAddress.h"
#include "HttpHead.h"

TEST(HttpHeadTest, ReadsWhatClientsSend)
{
    struct Case
    {
        const char* what;
        std::string head;
        std::string path;
        // An HTTP/1.1 request keeps the connection unless it sends Connection: close, while the
        // HTTP/1.0 case, which sends no Connection field, expects false.
        bool keepAlive;
    };
    const std::vector<Case> cases = {
        {"the game's request", "GET /s?days=60&kills=420 HTTP/1.1\r\nHost: 127.0.0.1:8642\r\n\r\n", "/s",
         true},
        {"HTTP/1.0 without Host", "GET /s HTTP/1.0\r\n\r\n", "/s", false},
        {"Connection: close", "GET /s HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "/s", false},
        {"an empty Content-Length", "GET /s HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n", "/s", true},
        {"the absolute form a proxy sends",
         "GET http://a.example:80/s?x=1 HTTP/1.1\r\nHost: a.example\r\n\r\n", "/s", true},
        {"white space around a value and obs-text",
         "GET /s HTTP/1.1\r\nHost:a\r\nX-Name: \t M\xC3\xBCller \r\n\r\n", "/s", true},
        {"an asterisk for OPTIONS", "OPTIONS * HTTP/1.1\r\nHost: a\r\n\r\n", "*", true},
    };
    for (const Case& c : cases)
    {
        HttpHead head;
        // A refused head ends the test here, since the path and keep-alive checks below mean
        // something only after a successful parse.
        ASSERT_EQ(head.Parse(c.head), 0) << c.what;
        EXPECT_EQ(head.GetPath(), c.path) << c.what;
        EXPECT_EQ(head.WantsKeepAlive(), c.keepAlive) << c.what;
    }
    HttpHead head;
    // %32 is the character 2 and %30 is 0, so 4%32%30 must decode to 420. The x has no equals sign
    // and still counts as a parameter, with an empty value.
    ASSERT_EQ(
        head.Parse("GET /s?days=60&kills=4%32%30&x&days=61 HTTP/1.1\r\nHost: a\r\nX-F: 1\r\nx-f: 2\r\n\r\n"),
        0);
    // The pairs stand in key order, though the request sends x before the second days; the two
    // days values keep the order in which they were sent.
    const HttpHead::Params expected = {{"days", "60"}, {"days", "61"}, {"kills", "420"}, {"x", ""}};
    EXPECT_EQ(head.GetParams(), expected) << "every pair, decoded, repeated ones too";
    // Field names match whatever their case, so X-F and x-f are one field whose values are joined
    // with a comma in order of arrival.
    EXPECT_EQ(head.GetField("X-F"), "1, 2");
}

TEST(HttpHeadTest, RefusesLaxForms)
{
    struct Case
    {
        const char* what;
        std::string head;
        // 400 stands for a malformed head, 413 for a request that announces a body, 414 for a
        // target that is too long and 505 for a version not served. Chunked alone gives 413, but
        // together with a Content-Length it gives 400: contradictory framing outranks the refusal
        // of bodies.
        int status;
    };
    // A missing Host is itself a 400 in HTTP/1.1, so the cases about other faults carry this valid
    // line; without it they could pass for the wrong reason.
    const std::string host = "Host: a\r\n";
    // Two Content-Length lines are refused even when both say 0, a value that is accepted when
    // sent once. The target over the limit is a slash plus c_maxTarget letters, exactly one
    // character too many.
    const std::vector<Case> cases = {
        {"two Content-Length lines",
         "GET /s HTTP/1.1\r\n" + host + "Content-Length: 0\r\nContent-Length: 0\r\n\r\n", 400},
        {"a signed Content-Length", "GET /s HTTP/1.1\r\n" + host + "Content-Length: +0\r\n\r\n", 400},
        {"a body", "GET /s HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\n", 413},
        {"a chunked body", "GET /s HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n", 413},
        {"Transfer-Encoding with Content-Length",
         "GET /s HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\nContent-Length: 0\r\n\r\n", 400},
        {"Transfer-Encoding in HTTP/1.0", "GET /s HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"a space before the colon", "GET /s HTTP/1.1\r\n" + host + "X-A : b\r\n\r\n", 400},
        {"a folded line", "GET /s HTTP/1.1\r\n" + host + "X-A: b\r\n c\r\n\r\n", 400},
        {"an empty field name", "GET /s HTTP/1.1\r\n" + host + ": b\r\n\r\n", 400},
        {"a control byte in a value", "GET /s HTTP/1.1\r\n" + host + "X-A: b\x01\r\n\r\n", 400},
        {"HTTP/1.1 without Host", "GET /s HTTP/1.1\r\n\r\n", 400},
        {"a Host with a path", "GET /s HTTP/1.1\r\nHost: a/b\r\n\r\n", 400},
        {"a fragment", "GET /s#f HTTP/1.1\r\n" + host + "\r\n", 400},
        {"a space in the target", "GET /s t HTTP/1.1\r\n" + host + "\r\n", 400},
        {"a broken escape", "GET /s?a=%4 HTTP/1.1\r\n" + host + "\r\n", 400},
        {"a relative target", "GET s HTTP/1.1\r\n" + host + "\r\n", 400},
        {"an asterisk for GET", "GET * HTTP/1.1\r\n" + host + "\r\n", 400},
        {"a lower-case version", "GET /s http/1.1\r\n" + host + "\r\n", 400},
        {"another version", "GET /s HTTP/2.0\r\n" + host + "\r\n", 505},
        {"a target over the limit",
         "GET /" + std::string(HttpHead::c_maxTarget, 'a') + " HTTP/1.1\r\n" + host + "\r\n", 414},
        {"no blank line", "GET /s HTTP/1.1\r\n" + host, 400},
    };
    for (const Case& c : cases)
    {
        HttpHead head;
        EXPECT_EQ(head.Parse(c.head), c.status) << c.what;
    }
}

TEST(HttpHeadTest, FindsTheEndOfAHeadInPieces)
{
    const std::string head = "GET /s HTTP/1.1\r\nHost: a\r\n\r\n";
    // Every cut, the searched mark carried from piece to piece as a connection does.
    for (std::size_t cut = 0; cut <= head.size(); ++cut)
    {
        // FindEnd reads and updates both variables, so they start afresh for each cut and then
        // live through both calls.
        std::size_t searched = 0;
        bool bad = false;
        const std::size_t first = HttpHead::FindEnd(std::string_view(head).substr(0, cut), searched, bad);
        ASSERT_FALSE(bad) << cut;
        // The result is the length of the head including its blank line, and 0 while the end has
        // not arrived. Only the last cut holds the whole head, so every shorter one, the empty one
        // included, must give 0 without setting bad.
        EXPECT_EQ(first, cut == head.size() ? head.size() : 0u) << cut;
        if (first == 0)
        {
            // The second call gets the whole buffer again, not just the new bytes, along with the
            // mark left by the first. Cuts inside the closing \r\n\r\n matter most: a mark moved
            // past half of it would miss the end. The added GET stands for the next request and
            // must not be counted into this head.
            EXPECT_EQ(HttpHead::FindEnd(head + "GET", searched, bad), head.size()) << cut;
        }
    }
    // A line feed without a carriage return, and a carriage return without a line feed, are
    // reported through bad as soon as they are seen. The flag is what tells this 0 from the 0 that
    // asks for more bytes.
    for (const std::string& lax : {std::string("GET /s HTTP/1.1\n"), std::string("GET /s\r HTTP/1.1\r\n")})
    {
        std::size_t searched = 0;
        bool bad = false;
        EXPECT_EQ(HttpHead::FindEnd(lax, searched, bad), 0u);
        EXPECT_TRUE(bad) << lax;
    }
    // With no line end in 20000 bytes the request line itself is too long, hence 414. Once the
    // first line is complete, the excess lies in the fields and the answer is 400.
    EXPECT_EQ(HttpHead::StatusForOversized(std::string(20000, 'a')), 414);
    EXPECT_EQ(HttpHead::StatusForOversized("GET / HTTP/1.1\r\n" + std::string(20000, 'a')), 400);
}

TEST(ClientAddressTest, TakesTheEntryTheTrustedProxiesAppended)
{
    struct Case
    {
        std::string header;
        int hops;
        const char* client;
    };
    const std::vector<Case> cases = {
        {"203.0.113.7", 1, "203.0.113.7"},
        {"forged, 203.0.113.7", 1, "203.0.113.7"},
        {"forged,203.0.113.7 ", 1, "203.0.113.7"},
        {"forged, 203.0.113.7, 10.0.0.1", 2, "203.0.113.7"},
        {"203.0.113.7, 10.0.0.1", 3, "203.0.113.7"}, // fewer entries than proxies: the first
        {"", 1, "peer"},
        {"forged, ", 1, "peer"}, // the proxy appended nothing readable
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClientAddress::FromForwarded(c.header, c.hops, "peer"), c.client)
            << c.header << " " << c.hops;
}
