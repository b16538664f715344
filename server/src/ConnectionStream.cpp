/*
 * Puts a socket behind the HTTP library's stream interface, with an input buffer refilled only
 * when empty and an output string sent by Flush(). WaitForRequest() leaves a request's first bytes
 * in the buffer that read() drains. BeginRequest() must come before those reads, because the
 * budget starts at 0 and read() fails without one. Once a send fails, m_failed stays set and both
 * read() and write() refuse.
 */
#include "ConnectionStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
constexpr int c_checkIntervalMs = 50; // how soon a waiting connection notices a shutdown

} // namespace

void ConnectionStream::AddressOf(const sockaddr_storage& a_address, std::string& a_ip, int& a_port)
{
    char text[INET6_ADDRSTRLEN] = {};
    a_port = 0;
    if (a_address.ss_family == AF_INET)
    {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a_address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        a_port = ntohs(v4.sin_port);
    }
    else if (a_address.ss_family == AF_INET6)
    {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a_address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        a_port = ntohs(v6.sin6_port);
    }
    a_ip = text;
}

ConnectionStream::ConnectionStream(int a_socket, int a_readTimeoutMs, int a_writeTimeoutMs)
    : m_socket(a_socket), m_readTimeoutMs(a_readTimeoutMs), m_writeTimeoutMs(a_writeTimeoutMs)
{
    // Waiting for a request blocks in recv with a time-out; every other call says MSG_DONTWAIT.
    const int flags = ::fcntl(m_socket, F_GETFL);
    // With O_NONBLOCK left on, the recv in WaitForRequest() would return at once and its loop
    // would spin until the time ran out.
    if (flags >= 0 && (flags & O_NONBLOCK)) ::fcntl(m_socket, F_SETFL, flags & ~O_NONBLOCK);
}

// The budget is charged as bytes leave the buffer, so those WaitForRequest() has already received
// count towards it too.
void ConnectionStream::BeginRequest(std::size_t a_maxBytes, Clock::time_point a_deadline)
{
    m_budget = a_maxBytes;
    m_deadline = a_deadline;
}

bool ConnectionStream::WaitFor(short a_events, int a_timeoutMs) const
{
    pollfd entry{m_socket, a_events, 0};
    int rc;
    do
        rc = ::poll(&entry, 1, a_timeoutMs);
    while (rc < 0 && errno == EINTR);
    // Errors and hang-ups also make poll return a positive count, so true means the next call will
    // not block, not that it will succeed.
    return rc > 0;
}

bool ConnectionStream::WaitForRequest(int a_timeoutMs, const std::function<bool()>& a_giveUp)
{
    if (m_inStart < m_inEnd) return true; // the client sent its next request already
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(a_timeoutMs);
    for (;;)
    {
        if (a_giveUp()) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        // Less than a millisecond left truncates to 0 and ends the wait. This also keeps a zero
        // out of SO_RCVTIMEO, where it would mean no time-out at all.
        if (left <= 0) return false;
        // Waiting inside recv takes the first bytes in the same system call.
        const int waitMs = static_cast<int>(std::min<long long>(left, c_checkIntervalMs));
        // The option is set only when the value changes, which saves a system call on most turns:
        // a 120 ms wait uses 50, 50 and then the 20 or so left.
        if (waitMs != m_receiveWaitMs)
        {
            const timeval wait{waitMs / 1000, waitMs % 1000 * 1000};
            if (::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) return false;
            m_receiveWaitMs = waitMs;
        }
        const ssize_t n = ::recv(m_socket, m_in, c_bufferSize, 0);
        if (n > 0)
        {
            m_inStart = 0;
            m_inEnd = static_cast<std::size_t>(n);
            return true;
        }
        // EAGAIN is the receive time-out running out, so the loop goes round and asks a_giveUp
        // again; 0 means the client closed its side.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
    }
}

int ConnectionStream::ReadWaitMs() const
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
    // The nearer limit wins: a 5000 ms time-out with 1200 ms to the deadline gives 1200, and a
    // deadline already passed gives 0. Capping before the cast keeps a far deadline from
    // overflowing int.
    return static_cast<int>(std::max<long long>(0, std::min<long long>(left, m_readTimeoutMs)));
}

bool ConnectionStream::is_readable() const
{
    return m_inStart < m_inEnd || WaitFor(POLLIN, ReadWaitMs());
}

bool ConnectionStream::is_writable() const
{
    return !m_failed && WaitFor(POLLOUT, m_writeTimeoutMs);
}

ssize_t ConnectionStream::read(char* a_ptr, std::size_t a_size)
{
    if (m_failed) return -1;
    if (m_inStart == m_inEnd)
    {
        // An interim answer (100 Continue) must be out before we wait for the body.
        if (!m_out.empty() && !Flush()) return -1;
        // Mostly the bytes are there already (WaitForRequest saw them): try before polling.
        ssize_t n;
        do
            n = ::recv(m_socket, m_in, c_bufferSize, MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        // Readiness from poll does not guarantee that recv finds data, so the wait repeats, with
        // the time left worked out afresh each turn.
        while (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            const int waitMs = ReadWaitMs();
            if (waitMs <= 0 || !WaitFor(POLLIN, waitMs)) return -1;
            do
                n = ::recv(m_socket, m_in, c_bufferSize, MSG_DONTWAIT);
            while (n < 0 && errno == EINTR);
        }
        if (n <= 0) return n;
        m_inStart = 0;
        m_inEnd = static_cast<std::size_t>(n);
    }
    // With 4096 bytes asked for, 300 buffered and 100 left in the budget, 100 are copied and the
    // next read fails.
    const std::size_t n = std::min({a_size, m_inEnd - m_inStart, m_budget});
    if (n == 0) return -1; // over the request's budget
    std::memcpy(a_ptr, m_in + m_inStart, n);
    m_inStart += n;
    m_budget -= n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* a_ptr, std::size_t a_size)
{
    if (m_failed) return -1;
    m_out.append(a_ptr, a_size);
    // A large answer goes out in portions as it grows; anything below the threshold stays here
    // until Flush() is called.
    if (m_out.size() >= c_flushAt && !Flush()) return -1;
    return static_cast<ssize_t>(a_size);
}

bool ConnectionStream::Flush()
{
    std::size_t sent = 0;
    while (!m_failed && sent < m_out.size())
    {
        // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE, which by
        // default ends the process. MSG_DONTWAIT leaves the waiting to WaitFor(), where the write
        // time-out applies.
        const ssize_t n =
            ::send(m_socket, m_out.data() + sent, m_out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, m_writeTimeoutMs))
            continue;
        else
            m_failed = true;
    }
    // Unsent bytes are dropped after a failure as well; m_failed keeps later output from following
    // the gap.
    m_out.clear();
    return !m_failed;
}

void ConnectionStream::get_remote_ip_and_port(std::string& a_ip, int& a_port) const
{
    // A port of -1 means not looked up yet. It becomes 0 before the call, so a failed lookup is
    // remembered too and not repeated on every request.
    if (m_remotePort < 0)
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        m_remotePort = 0;
        if (::getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            AddressOf(address, m_remoteIp, m_remotePort);
    }
    a_ip = m_remoteIp;
    a_port = m_remotePort;
}

void ConnectionStream::get_local_ip_and_port(std::string& a_ip, int& a_port) const
{
    // Looked up once in the same way; on a listener bound to all interfaces, getsockname on the
    // accepted socket gives the address the client actually reached.
    if (m_localPort < 0)
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        m_localPort = 0;
        if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            AddressOf(address, m_localIp, m_localPort);
    }
    a_ip = m_localIp;
    a_port = m_localPort;
}
