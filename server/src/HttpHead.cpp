/*
 * Finds the end of a request head in a growing buffer and then checks the head line by line before
 * a second parser reads it. FindEnd comes first and gives Parse its exact extent; Parse sends the
 * first line to ParseRequestLine and the others to ParseField, which fill the members and return 0
 * or the status to refuse with. Rules that span several fields, such as one Host and one body
 * length, are judged once all lines are in. Only then does Beast parse the same bytes into
 * m_message, which GetField reads.
 */
#include "HttpHead.h"

#include <boost/beast/http/parser.hpp>

#include <array>
#include <limits>

namespace http = boost::beast::http;

namespace
{
constexpr std::string_view c_crlf = "\r\n";

// Character classes of RFC 9110 and RFC 3986, one table.
enum eCharClass : unsigned char
{
    eToken = 1,  // tchar
    eTarget = 2, // pchar, '/' and '?' (percent escapes checked apart)
    eValue = 4,  // field-vchar, SP and HTAB
    eHost = 8,   // reg-name, IPv6 brackets and the port's colon
};

// Each byte gets one bit per class it belongs to: ':' ends up with eTarget, eValue and eHost (2 +
// 4 + 8 = 14), '#' with eToken and eValue (5). Control bytes other than tab, and 0x7F, keep 0 and
// so fail each class.
constexpr std::array<unsigned char, 256> MakeClasses()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0x21; c < 0x7F; ++c)
        table[c] |= eValue;
    for (int c = 0x80; c < 0x100; ++c)
        table[c] |= eValue; // obs-text
    table[' '] |= eValue;
    table['\t'] |= eValue;
    for (int c = '0'; c <= '9'; ++c)
        table[c] |= eToken | eTarget | eHost;
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] |= eToken | eTarget | eHost;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] |= eToken | eTarget | eHost;
    for (char c : std::string_view("!#$%&'*+-.^_`|~"))
        table[static_cast<unsigned char>(c)] |= eToken;
    for (char c : std::string_view("-._~!$&'()*+,;=:@/?%"))
        table[static_cast<unsigned char>(c)] |= eTarget;
    for (char c : std::string_view("-._~!$&'()*+,;=:[]%"))
        table[static_cast<unsigned char>(c)] |= eHost;
    return table;
}
constexpr std::array<unsigned char, 256> c_classes = MakeClasses();

bool Is(char a_char, eCharClass a_class)
{
    // The cast matters: where char is signed, bytes from 0x80 on would give a negative index.
    return (c_classes[static_cast<unsigned char>(a_char)] & a_class) != 0;
}

bool AllOf(std::string_view a_text, eCharClass a_class)
{
    // Empty text passes, so callers that need at least one character test for that themselves.
    for (char c : a_text)
        if (!Is(c, a_class)) return false;
    return true;
}

int HexValue(char a_char)
{
    if (a_char >= '0' && a_char <= '9') return a_char - '0';
    if (a_char >= 'a' && a_char <= 'f') return a_char - 'a' + 10;
    if (a_char >= 'A' && a_char <= 'F') return a_char - 'A' + 10;
    return -1;
}

// Every '%' starts an escape of two hexadecimal digits.
bool EscapesAreWhole(std::string_view a_text)
{
    // "%41" passes, while "%4" fails because i + 2 reaches the size before a digit is read.
    for (std::size_t i = 0; i < a_text.size(); ++i)
        if (a_text[i] == '%' &&
            (i + 2 >= a_text.size() || HexValue(a_text[i + 1]) < 0 || HexValue(a_text[i + 2]) < 0))
            return false;
    return true;
}

// Needs text that passed EscapesAreWhole, as a -1 from HexValue is not caught here. "a+b%2B"
// becomes "a b+": the plus turns into a space, and %2B is 2 * 16 + 11 = 43, a literal plus.
std::string Decode(std::string_view a_text)
{
    std::string text;
    text.reserve(a_text.size());
    for (std::size_t i = 0; i < a_text.size(); ++i)
    {
        if (a_text[i] == '%' && i + 2 < a_text.size())
        {
            text += static_cast<char>(HexValue(a_text[i + 1]) * 16 + HexValue(a_text[i + 2]));
            i += 2;
        }
        else
            text += a_text[i] == '+' ? ' ' : a_text[i];
    }
    return text;
}

// a_lower must be given in lower case. Only A to Z are folded, whatever the locale.
bool EqualsNoCase(std::string_view a_text, std::string_view a_lower)
{
    if (a_text.size() != a_lower.size()) return false;
    for (std::size_t i = 0; i < a_text.size(); ++i)
    {
        const char c = a_text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != a_lower[i]) return false;
    }
    return true;
}

std::string_view TrimWhitespace(std::string_view a_text)
{
    while (!a_text.empty() && (a_text.front() == ' ' || a_text.front() == '\t'))
        a_text.remove_prefix(1);
    while (!a_text.empty() && (a_text.back() == ' ' || a_text.back() == '\t'))
        a_text.remove_suffix(1);
    return a_text;
}
} // namespace

std::size_t HttpHead::FindEnd(std::string_view a_bytes, std::size_t& a_searched, bool& a_bad)
{
    // A CR is judged by the byte after it, so the last one seen waits for the next read.
    std::size_t i = a_searched;
    for (; i < a_bytes.size(); ++i)
    {
        const char c = a_bytes[i];
        if (c == '\n')
        {
            if (i == 0 || a_bytes[i - 1] != '\r')
            {
                a_bad = true;
                return 0;
            }
            // Two CRLF pairs in a row end the head. "GET / HTTP/1.1" takes bytes 0 to 13, so the
            // second LF is byte 17 and the length 18. The look back may reach before a_searched,
            // so a_bytes must start at the same byte on each call.
            if (i >= 3 && a_bytes[i - 2] == '\n' && a_bytes[i - 3] == '\r')
            {
                a_searched = 0;
                return i + 1;
            }
        }
        else if (c == '\r')
        {
            if (i + 1 == a_bytes.size()) break;
            if (a_bytes[i + 1] != '\n')
            {
                a_bad = true;
                return 0;
            }
        }
    }
    a_searched = i;
    return 0;
}

int HttpHead::StatusForOversized(std::string_view a_bytes)
{
    const std::size_t lineEnd = a_bytes.find(c_crlf);
    // A request line ending at byte 9000 is past 8192 and gives 414; one ending at byte 50,
    // followed by too many fields, gives 400.
    return lineEnd == std::string_view::npos || lineEnd > c_maxTarget ? 414 : 400;
}

// Starts from a blank object, so an instance can be used again. After a refusal the members hold
// what was read up to that point, and m_message is still empty.
int HttpHead::Parse(std::string_view a_head, BodyRule a_takesBody)
{
    *this = HttpHead();
    const std::size_t lineEnd = a_head.find(c_crlf);
    if (lineEnd == std::string_view::npos) return 400;
    if (const int status = ParseRequestLine(a_head.substr(0, lineEnd))) return status;
    std::size_t at = lineEnd + c_crlf.size();
    for (;;)
    {
        const std::size_t end = a_head.find(c_crlf, at);
        if (end == std::string_view::npos) return 400; // no blank line at the end
        if (end == at) break;
        if (const int status = ParseField(a_head.substr(at, end - at))) return status;
        at = end + c_crlf.size();
    }
    if (at + c_crlf.size() != a_head.size()) return 400;

    // The three characters before lineEnd exist, since ParseRequestLine accepted a version of
    // eight.
    const bool http11 = a_head.substr(lineEnd - 3, 3) == "1.1";
    if (m_hosts > 1 || (http11 && m_hosts == 0) || m_contentLengths > 1) return 400;
    // Two statements of the body's length could disagree on where the next request begins, so a
    // head with both is refused.
    if (m_transferEncoding && (m_contentLengths > 0 || !http11)) return 400;
    const bool takesBody = a_takesBody && a_takesBody(m_method, m_path);
    // "Content-Length: 0" leaves m_body false and passes here. Without a rule, takesBody is false
    // and a longer body is refused.
    if (!takesBody && (m_transferEncoding || m_body)) return 413; // no body expected here
    // A body we take has its length up front: chunked or unbounded ones are not read at all.
    if (takesBody && (m_transferEncoding || m_contentLengths == 0)) return 411;
    if (m_bodyLength > c_maxBody) return 413;

    // The checks above are ours; the message itself is Beast's reading of the same bytes.
    http::request_parser<http::empty_body> parser;
    parser.header_limit(std::numeric_limits<std::uint32_t>::max());
    parser.eager(m_bodyLength == 0); // a body is the connection's to read, not this parser's
    boost::beast::error_code error;
    const std::size_t used = parser.put(boost::asio::buffer(a_head.data(), a_head.size()), error);
    // Beast must use up the whole head and no less. With a body announced only the header can be
    // done at this point; without one the entire message must be.
    if (error || used != a_head.size() || !(m_bodyLength > 0 ? parser.is_header_done() : parser.is_done()))
        return 400;
    m_message = parser.release();
    // An HTTP/1.0 connection is not kept, even if the client asks for it.
    m_keepAlive = http11 && m_message.keep_alive();
    return 0;
}

int HttpHead::ParseRequestLine(std::string_view a_line)
{
    const std::size_t methodEnd = a_line.find(' ');
    if (methodEnd == std::string_view::npos || methodEnd == 0) return 400;
    const std::string_view method = a_line.substr(0, methodEnd);
    const std::size_t targetEnd = a_line.find(' ', methodEnd + 1);
    if (targetEnd == std::string_view::npos) return a_line.size() - methodEnd > c_maxTarget ? 414 : 400;
    std::string_view target = a_line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    const std::string_view version = a_line.substr(targetEnd + 1);
    if (target.size() > c_maxTarget) return 414;
    // Two spaces in a row leave an empty target and fail here; a third space further on ends up in
    // the version and fails its length check.
    if (!AllOf(method, eToken) || target.empty()) return 400;
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' || version[5] < '0' ||
        version[5] > '9' || version[7] < '0' || version[7] > '9')
        return 400;
    // A well-formed version we do not speak, such as HTTP/2.0, gets 505; a malformed one has
    // already got 400.
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return 505;
    m_method = std::string(method);

    if (target == "*")
    {
        if (method != "OPTIONS") return 400;
        m_path = "*";
        return 0;
    }
    // Absolute form, as a proxy may send it: the authority is only checked, the path counts.
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
    {
        if (target.size() >= scheme.size() && EqualsNoCase(target.substr(0, scheme.size()), scheme))
        {
            target.remove_prefix(scheme.size());
            const std::size_t pathStart = target.find_first_of("/?");
            const std::string_view authority = target.substr(0, pathStart);
            if (authority.empty() || !AllOf(authority, eHost)) return 400;
            target = pathStart == std::string_view::npos ? std::string_view("/") : target.substr(pathStart);
            if (target.front() == '?') return 400;
            break;
        }
    }
    // Origin form: an absolute path and a query, nothing else (a '#' is not allowed, nor a space).
    if (target.front() != '/' || !AllOf(target, eTarget) || !EscapesAreWhole(target)) return 400;
    const std::size_t question = target.find('?');
    m_path = std::string(target.substr(0, question));
    if (question != std::string_view::npos && !ParseQuery(target.substr(question + 1))) return 400;
    return 0;
}

int HttpHead::ParseField(std::string_view a_line)
{
    // A line that starts with white space folds the one before it: obsolete, and refused.
    const std::size_t colon = a_line.find(':');
    if (colon == std::string_view::npos || colon == 0) return 400;
    const std::string_view name = a_line.substr(0, colon);
    if (!AllOf(name, eToken)) return 400; // also a space before the colon
    const std::string_view value = TrimWhitespace(a_line.substr(colon + 1));
    if (!AllOf(value, eValue)) return 400; // NUL and other control bytes
    if (EqualsNoCase(name, "host"))
    {
        ++m_hosts;
        if (!AllOf(value, eHost)) return 400;
    }
    else if (EqualsNoCase(name, "content-length"))
    {
        // Repeats count even when their values agree; Parse refuses more than one.
        ++m_contentLengths;
        if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos) return 400;
        m_body = value.find_first_not_of('0') != std::string_view::npos;
        // Digits past what the cap needs only say "too large".
        const std::string_view digits = value.substr(std::min(value.find_first_not_of('0'), value.size()));
        // "007" leaves "7", and "000" leaves nothing and is read as "0". Ten digits or more become
        // c_maxBody + 1, which Parse answers with 413; up to nine, at most 999999999, fit an
        // unsigned long of 32 bits, so stoul does not throw.
        m_bodyLength =
            digits.size() > 9 ? c_maxBody + 1 : std::stoul(std::string(digits.empty() ? "0" : digits));
    }
    else if (EqualsNoCase(name, "transfer-encoding"))
        m_transferEncoding = true;
    return 0;
}

bool HttpHead::ParseQuery(std::string_view a_query)
{
    while (!a_query.empty())
    {
        const std::size_t amp = a_query.find('&');
        // Split first and decoded afterwards, so an escaped '&' or '=' stays part of its key or
        // value. "a=1&&b&c=x=y" gives a with "1", b with an empty value and c with "x=y".
        const std::string_view pair = a_query.substr(0, amp);
        a_query = amp == std::string_view::npos ? std::string_view() : a_query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        m_params.emplace(Decode(pair.substr(0, equals)),
                         equals == std::string_view::npos ? std::string() : Decode(pair.substr(equals + 1)));
    }
    return true;
}

std::string HttpHead::GetField(std::string_view a_name) const
{
    std::string joined;
    // Beast compares field names without regard to case. Before a successful Parse the message has
    // no fields, and the result is empty.
    const auto range = m_message.equal_range(boost::beast::string_view(a_name.data(), a_name.size()));
    for (auto it = range.first; it != range.second; ++it)
    {
        if (!joined.empty()) joined += ", ";
        joined.append(it->value().data(), it->value().size());
    }
    return joined;
}
