// One HTTP/1.x request head, read strictly by RFC 9112 before Boost.Beast's parser sees it: a
// request line of single spaces, an origin-form (or absolute-form) target without a fragment,
// field lines of a token, a colon and visible characters only (no folding, no control bytes, no
// bare CR or LF), one Host (required with HTTP/1.1), at most one Content-Length, and a body only
// where the caller's rule allows one (then with a Content-Length, never chunked). A proxy in front may read a
// lax request differently from us; refusing it closes the connection, so nothing of it can be taken for a
// second request.
#pragma once

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

class HttpHead
{
public:
    using Message = boost::beast::http::request<boost::beast::http::empty_body>;
    // The decoded query, one entry per key=value pair, repeated pairs included.
    using Params = std::multimap<std::string, std::string>;

    static constexpr std::size_t c_maxTarget = 8192;  // longer request targets get 414
    static constexpr std::size_t c_maxBody = 1 << 20; // longer bodies get 413, unread
    // Whether a request of a_method to a_path carries a body.
    using BodyRule = bool (*)(std::string_view a_method, std::string_view a_path);

    // Looks for the blank line that ends a head in a_bytes, from a_searched on (the bytes before
    // were looked at already; updated). The head's length with its blank line, or 0 while it is
    // incomplete. a_bad is set for a CR or LF out of a CRLF pair.
    static std::size_t FindEnd(std::string_view a_bytes, std::size_t& a_searched, bool& a_bad);
    // 414 or 400 for a head that did not end within the byte limit: 414 when its request line did
    // not end either, or is longer than a target may be.
    static int StatusForOversized(std::string_view a_bytes);

    // Reads a complete head (from FindEnd). 0 when it is a request we serve; otherwise the status
    // to refuse it with (400, 411 for a body without a length, 413 for a body where a_takesBody
    // allows none or one over c_maxBody, 414, 505), after which the connection closes.
    int Parse(std::string_view a_head, BodyRule a_takesBody = nullptr);

    const Message& GetMessage() const { return m_message; }
    const std::string& GetMethod() const { return m_method; }
    const std::string& GetPath() const { return m_path; } // percent escapes as sent
    const Params& GetParams() const { return m_params; }
    bool IsHead() const { return m_method == "HEAD"; }
    // The client asked to keep the connection (HTTP/1.1 without "close").
    bool WantsKeepAlive() const { return m_keepAlive; }
    // Every value of the field a_name joined by ", " in order; "" when absent.
    std::string GetField(std::string_view a_name) const;
    // The body's length as its Content-Length gave it (0 without a body).
    std::size_t GetBodyLength() const { return m_bodyLength; }
    // The body, once the connection has read it.
    const std::string& GetBody() const { return m_bodyBytes; }
    void SetBody(std::string a_body) { m_bodyBytes = std::move(a_body); }

private:
    int ParseRequestLine(std::string_view a_line);
    int ParseField(std::string_view a_line);
    bool ParseQuery(std::string_view a_query);

    Message m_message;
    std::string m_method;
    std::string m_path;
    Params m_params;
    bool m_keepAlive = false;
    int m_hosts = 0;
    int m_contentLengths = 0;
    bool m_transferEncoding = false;
    bool m_body = false;
    std::size_t m_bodyLength = 0;
    std::string m_bodyBytes;
};
