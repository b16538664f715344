/*
 * Runs one epoll thread that takes a connection from accept to close. Events and queued messages
 * change a Connection's buffers and flags. Process() turns buffered request heads into answers,
 * Flush() sends them, and Update() derives from the result what epoll should watch and when the
 * connection times out. Other threads reach the loop through the mutex-guarded inbox and the
 * wake-up descriptor, so the connection map and its contents need no lock. Every connection holds
 * one slot of the owner, given back when its socket is closed. After a stop, the thread ends once
 * the map is empty.
 */
#include "EventLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "BoundedTaskQueue.h"
#include "ConnectionStream.h"
#include "EventFrontEnd.h"
#include "ServiceLog.h"

namespace
{
constexpr int c_maxEvents = 256;
constexpr int c_sweepMs = 50; // how often time-outs are checked and a stop is noticed
constexpr std::size_t c_readChunk = 65536;
// Checked before a request is answered, not after, so the pending bytes may pass it by one answer:
// at 65000 unsent, one more answer of 2000 bytes makes 67000, and then Process() pauses.
constexpr std::size_t c_maxPendingOut = 65536; // answers waiting for the client before we read on
constexpr int c_acceptsPerWake = 256;
constexpr int c_retryListenMs = 100; // after the process ran out of descriptors
// Descriptors are non-negative ints stored in the same 64-bit field, so these two topmost values
// cannot collide with a socket's key.
constexpr std::uint64_t c_listenerKey = ~std::uint64_t{0};
constexpr std::uint64_t c_wakeKey = ~std::uint64_t{0} - 1;
constexpr std::string_view c_headEnd = "\r\n\r\n";

// Ends a connection without resetting it: a reset could drop an answer the client has not read.
void CloseGently(int a_socket)
{
    ::shutdown(a_socket, SHUT_WR);
    char input[4096];
    // Closing a socket with unread input makes TCP send a reset, so what has arrived is drained
    // first. At most 16 reads of 4096 bytes, 64 KiB in all, so a client that keeps sending cannot
    // hold the loop here.
    for (int i = 0; i < 16 && ::recv(a_socket, input, sizeof input, MSG_DONTWAIT) > 0; ++i)
    {
    }
    ::close(a_socket);
}

// Turns away a socket for which no slot was taken. It was never put in the map or the epoll set,
// so it is closed directly and no slot is released.
void Shed(int a_socket)
{
    const std::string_view busy = EventFrontEnd::c_busyAnswer;
    const ssize_t sent = ::send(a_socket, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)sent; // a client that cannot take even this is gone either way
    CloseGently(a_socket);
    ServiceLog::Write("- - 503 busy 0.00 ms");
}
} // namespace

// The unread input is m_in from m_inStart on, the unsent output m_out from m_outStart on. Both
// offsets advance as bytes are used up, which avoids shifting the strings for every request or
// partial send.
struct EventLoop::Connection
{
    int m_socket = -1;
    BufferStream::Addresses m_addresses;
    std::string m_in;
    std::size_t m_inStart = 0;
    std::size_t m_searched = 0; // unread bytes already searched for the end of the head
    std::string m_out;
    std::size_t m_outStart = 0;
    int m_served = 0;
    // Tells a late answer from one for this connection, since the kernel may give a closed
    // descriptor's number to a new client. It is 0 while no request is on a worker.
    std::uint64_t m_serial = 0; // of the request on a worker
    bool m_onWorker = false;
    bool m_closing = false;  // close once the answers are out
    bool m_peerDone = false; // the client sent all it will
    bool m_detached = false; // out of the epoll set after an error, closed when its worker is done
    // Mirrors what the epoll set holds for this socket, so that SetInterest() can skip calls that
    // change nothing.
    std::uint32_t m_interest = 0;
    Clock::time_point m_requestStart; // first byte of the request being read
    Clock::time_point m_lastActivity;
    Clock::time_point m_deadline = Clock::time_point::max();

    std::size_t Unread() const { return m_in.size() - m_inStart; }
    std::size_t Unsent() const { return m_out.size() - m_outStart; }
};

EventLoop::EventLoop(EventFrontEnd& a_owner, int a_listener) : m_owner(a_owner), m_listener(a_listener) {}

EventLoop::~EventLoop()
{
    // The thread has to be gone before its map is touched without a lock. The loop ends only on a
    // stop, so the owner must be stopping by now or this waits on.
    Join();
    for (auto& entry : m_connections)
    {
        ::close(entry.first);
        m_owner.ReleaseConnectionSlot();
    }
    // A new connection still in the inbox belongs to its message, so its socket and slot are given
    // up here. A worker's answer merely names a socket owned by the map or closed earlier; closing
    // that number again could hit a stranger's descriptor.
    for (Message& message : m_inbox)
        if (message.m_serial == 0)
        {
            ::close(message.m_socket);
            m_owner.ReleaseConnectionSlot();
        }
    if (m_wake >= 0) ::close(m_wake);
    if (m_epoll >= 0) ::close(m_epoll);
}

bool EventLoop::Start()
{
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = c_wakeKey;
    // On failure nothing is undone here: the destructor closes whichever descriptors were made,
    // and with no thread started Join() returns at once.
    if (m_epoll < 0 || m_wake < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &wake) != 0)
    {
        ServiceLog::Write("EventLoop: cannot set up epoll");
        return false;
    }
    if (m_listener >= 0)
    {
        epoll_event listen{};
        listen.events = EPOLLIN;
        listen.data.u64 = c_listenerKey;
        if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listener, &listen) != 0)
        {
            ServiceLog::Write("EventLoop: cannot watch the listening socket");
            return false;
        }
        m_listening = true;
    }
    // All members the loop uses are set before the thread starts, as it reads them without a lock.
    m_scratch.resize(c_readChunk);
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void EventLoop::Join()
{
    if (m_thread.joinable()) m_thread.join();
}

void EventLoop::Wake()
{
    if (m_wake < 0) return;
    const std::uint64_t one = 1;
    const ssize_t written = ::write(m_wake, &one, sizeof one);
    (void)written; // a full counter wakes the loop just as well
}

// Leaves the serial at 0, which marks the message as a new connection. The message owns the socket
// and its slot until the loop takes it.
void EventLoop::HandOver(int a_socket, BufferStream::Addresses a_addresses)
{
    Message message;
    message.m_socket = a_socket;
    message.m_addresses = std::move(a_addresses);
    Post(std::move(message));
}

void EventLoop::Complete(int a_socket, std::uint64_t a_serial, std::string a_answer, bool a_close)
{
    Message message;
    message.m_socket = a_socket;
    message.m_serial = a_serial;
    message.m_text = std::move(a_answer);
    message.m_close = a_close;
    Post(std::move(message));
}

// Whoever fills the empty inbox wakes the loop; later posters rely on that wake. The loop may post
// to itself too, when a task runs on its own thread, so it must not hold m_mutex while it handles
// requests.
void EventLoop::Post(Message a_message)
{
    bool wasEmpty;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wasEmpty = m_inbox.empty();
        m_inbox.push_back(std::move(a_message));
    }
    // A loop with messages waiting is woken already and takes them all at once.
    if (wasEmpty) Wake();
}

void EventLoop::Loop()
{
    epoll_event events[c_maxEvents];
    m_now = Clock::now();
    m_nextSweep = m_now + std::chrono::milliseconds(c_sweepMs);
    for (;;)
    {
        // The cast rounds down, so 1 is added: with 0.4 ms left the wait is 1 ms, where 0 would
        // spin until the sweep is due. The lower bound of 0 keeps out negative values, which
        // epoll_wait takes as no time limit.
        const int waitMs = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(m_nextSweep - m_now).count() + 1));
        const int n = ::epoll_wait(m_epoll, events, c_maxEvents, waitMs);
        // One clock reading serves the whole round; time-outs and activity stamps are all measured
        // against it.
        m_now = Clock::now();
        // An interrupted wait returns -1 and skips the events, but messages and the sweep still
        // get their turn.
        for (int i = 0; i < n; ++i)
        {
            const std::uint64_t key = events[i].data.u64;
            if (key == c_listenerKey)
                Accept();
            else if (key == c_wakeKey)
            {
                // One read resets the counter, however many wakes it holds. It comes before
                // TakeMessages(), so a message posted after the inbox was emptied leaves a fresh
                // wake for the next round.
                std::uint64_t count;
                const ssize_t got = ::read(m_wake, &count, sizeof count);
                (void)got; // nothing to read means another event already took the count
            }
            else
                OnEvent(static_cast<int>(key), events[i].events);
        }
        // New connections enter the map only after the round's events are handled. An event left
        // over for a socket closed in this round therefore finds no entry, even if its number has
        // already been given out again.
        TakeMessages();
        if (m_owner.IsStopping() || m_now >= m_nextSweep)
        {
            Sweep();
            m_nextSweep = m_now + std::chrono::milliseconds(c_sweepMs);
            // Connections with a request on a worker stay in the map through the sweep, so the
            // loop keeps running until their answers have come back.
            if (m_owner.IsStopping() && m_connections.empty()) break;
        }
    }
}

void EventLoop::Accept()
{
    // Bounded so that a burst of arrivals does not starve the connections already open. The
    // listener is watched level-triggered, so whatever remains in the backlog raises another
    // event.
    for (int i = 0; i < c_acceptsPerWake && !m_owner.IsStopping(); ++i)
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int socket = ::accept4(m_listener, reinterpret_cast<sockaddr*>(&address), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0)
        {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            {
                // Waiting connections stay in the backlog; try again soon instead of spinning.
                ServiceLog::Write("EventLoop: out of descriptors, not accepting for a moment");
                ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listener, nullptr);
                m_listening = false;
                m_listenAgain = m_now + std::chrono::milliseconds(c_retryListenMs);
            }
            // Other errors, above all an empty backlog, just end this turn and leave the listener
            // watched.
            return;
        }
        if (!m_owner.TakeConnectionSlot())
        {
            Shed(socket);
            continue;
        }
        // Sends small answers at once instead of holding them back until earlier data is
        // acknowledged.
        const int one = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        BufferStream::Addresses addresses;
        ConnectionStream::AddressOf(address, addresses.m_remoteIp, addresses.m_remotePort);
        sockaddr_storage local{};
        socklen_t localLength = sizeof local;
        if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localLength) == 0)
            ConnectionStream::AddressOf(local, addresses.m_localIp, addresses.m_localPort);
        // The socket and its slot go along. Even a connection meant for this same loop passes
        // through an inbox.
        m_owner.HandOut(socket, std::move(addresses));
    }
}

void EventLoop::TakeMessages()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_inbox.empty()) return;
        // m_taken is empty here, so the swap empties the inbox and holds the lock only briefly.
        // Messages posted while these are handled land in m_inbox and cannot disturb the
        // iteration.
        m_taken.swap(m_inbox);
    }
    for (Message& message : m_taken)
    {
        if (message.m_serial == 0)
        {
            if (m_owner.IsStopping())
            {
                ::close(message.m_socket);
                m_owner.ReleaseConnectionSlot();
                continue;
            }
            auto connection = std::make_unique<Connection>();
            connection->m_socket = message.m_socket;
            connection->m_addresses = std::move(message.m_addresses);
            connection->m_lastActivity = m_now;
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = static_cast<std::uint64_t>(message.m_socket);
            if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, message.m_socket, &event) != 0)
            {
                ::close(message.m_socket);
                m_owner.ReleaseConnectionSlot();
                continue;
            }
            connection->m_interest = EPOLLIN;
            Connection& added = *connection;
            m_connections[message.m_socket] = std::move(connection);
            // Starts the time-out for a client that connects and then sends nothing.
            Update(added);
            continue;
        }
        const auto found = m_connections.find(message.m_socket);
        // The connection may have been closed on a socket error while its worker was busy. Then
        // the number is unknown or belongs to a connection with another serial, and the answer is
        // dropped.
        if (found == m_connections.end() || found->second->m_serial != message.m_serial) continue;
        Connection& connection = *found->second;
        // Cleared first, because Process() does nothing while a worker holds the connection.
        connection.m_onWorker = false;
        connection.m_serial = 0;
        if (connection.m_detached)
        {
            Close(connection.m_socket);
            continue;
        }
        connection.m_out += message.m_text;
        connection.m_closing = connection.m_closing || message.m_close;
        connection.m_lastActivity = m_now;
        // Requests that arrived behind the worker's one are answered now, after its answer was
        // appended, which keeps the answers in order.
        Process(connection);
        Flush(connection);
    }
    m_taken.clear();
}

void EventLoop::OnEvent(int a_socket, std::uint32_t a_events)
{
    const auto found = m_connections.find(a_socket);
    if (found == m_connections.end()) return;
    Connection& connection = *found->second;
    // With EPOLLIN also set, the read path goes first, so bytes that arrived before the error are
    // not lost; recv then reports the end or the error itself.
    if ((a_events & (EPOLLERR | EPOLLHUP)) && !(a_events & EPOLLIN))
    {
        if (!connection.m_onWorker)
        {
            Close(a_socket);
            return;
        }
        // Its worker still answers; the answer is dropped when it comes back.
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, a_socket, nullptr);
        // Epoll reports errors and hang-ups even with no interest set, so a socket left in the set
        // would wake the loop without pause until the worker is done.
        connection.m_detached = true;
        connection.m_interest = 0;
        return;
    }
    if (a_events & EPOLLOUT)
    {
        Flush(connection);
        return;
    }
    if (a_events & EPOLLIN) Read(connection);
}

void EventLoop::Read(Connection& a_connection)
{
    // One read per event gives the other connections their turn; bytes left in the socket raise
    // the event again.
    const ssize_t n = ::recv(a_connection.m_socket, m_scratch.data(), m_scratch.size(), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n < 0)
    {
        Close(a_connection.m_socket);
        return;
    }
    if (n == 0)
    {
        // The client is done sending; what it asked completely still gets its answer.
        a_connection.m_peerDone = true;
        Process(a_connection);
        // With a request on a worker, closing is left to Flush(), as m_closing would stop
        // Process() from answering complete requests still buffered behind it.
        if (!a_connection.m_onWorker) a_connection.m_closing = true;
        Flush(a_connection);
        return;
    }
    // Set at the first byte only, so a client that trickles its head cannot push the request
    // deadline ahead with every byte.
    if (a_connection.Unread() == 0) a_connection.m_requestStart = m_now;
    a_connection.m_in.append(m_scratch.data(), static_cast<std::size_t>(n));
    a_connection.m_lastActivity = m_now;
    Process(a_connection);
    Flush(a_connection);
}

void EventLoop::Process(Connection& a_connection)
{
    const ServiceConfig& config = m_owner.GetConfig();
    const std::size_t limit = static_cast<std::size_t>(config.m_maxRequestBytes);
    // Answers to pipelined requests go out together; a client that does not read them stops the
    // reading of further ones.
    while (!a_connection.m_onWorker && !a_connection.m_closing && a_connection.Unread() > 0 &&
           a_connection.Unsent() < c_maxPendingOut)
    {
        const std::string_view unread(a_connection.m_in.data() + a_connection.m_inStart,
                                      a_connection.Unread());
        // Only the bytes new since the last look (and the three before them) can end the head: a
        // client sending a byte at a time must not make us search the whole head every time.
        const std::size_t from = a_connection.m_searched > 3 ? a_connection.m_searched - 3 : 0;
        const std::string_view::size_type end = unread.substr(0, limit).find(c_headEnd, from);
        std::size_t headLength;
        bool oversized = false;
        if (end != std::string_view::npos)
            headLength = end + c_headEnd.size();
        else if (unread.size() >= limit)
        {
            // The library answers a head past the limit as too long or bad; nothing after it is
            // a request of its own.
            headLength = limit;
            oversized = true;
        }
        else
        {
            a_connection.m_searched = unread.size();
            break; // the rest of the head is still to come
        }
        a_connection.m_searched = 0;
        const std::string_view head = unread.substr(0, headLength);
        ++a_connection.m_served;
        const bool last =
            oversized || a_connection.m_served >= config.m_maxRequestsPerConnection || m_owner.IsStopping();
        // Only the offset moves; the head still points into m_in, which must stay unchanged until
        // the answer is made.
        a_connection.m_inStart += headLength;
        if (m_owner.IsBlocking(head))
        {
            a_connection.m_onWorker = true;
            a_connection.m_serial = m_nextSerial++;
            const int socket = a_connection.m_socket;
            const std::uint64_t serial = a_connection.m_serial;
            // The task gets copies and the socket number, not the Connection, which may be changed
            // or closed meanwhile. If it runs right here, Complete() still only queues the answer,
            // so the connection counts as on a worker until TakeMessages().
            m_owner.RunOnWorker(
                [this, socket, serial, last, request = std::string(head),
                 addresses = a_connection.m_addresses]
                {
                    std::string answer;
                    bool close = last;
                    if (BoundedTaskQueue::IsShedding())
                    {
                        answer = EventFrontEnd::c_busyAnswer;
                        close = true;
                        ServiceLog::Write("- - 503 busy 0.00 ms");
                    }
                    else
                    {
                        BufferStream stream(request, answer, addresses);
                        m_owner.Answer(stream, last, close);
                    }
                    Complete(socket, serial, std::move(answer), close || last);
                });
            // Answering the next request now would put its answer ahead of the worker's.
            break;
        }
        BufferStream stream(head, a_connection.m_out, a_connection.m_addresses);
        bool close = last;
        m_owner.Answer(stream, last, close);
        if (close || last)
        {
            // Whatever the client sent after its last request is discarded unanswered.
            a_connection.m_closing = true;
            a_connection.m_in.clear();
            a_connection.m_inStart = 0;
            break;
        }
    }
    // Used input is removed once per call, not once per request: after three heads of 200 bytes
    // with 50 bytes of a fourth, 600 bytes go in one erase and the 50 move to the front.
    if (a_connection.m_inStart == a_connection.m_in.size())
    {
        a_connection.m_in.clear();
        a_connection.m_inStart = 0;
    }
    else if (a_connection.m_inStart > 0)
    {
        // The next request starts now, as far as its time-outs go.
        a_connection.m_in.erase(0, a_connection.m_inStart);
        a_connection.m_inStart = 0;
        a_connection.m_requestStart = m_now;
    }
}

// May destroy the connection, so callers make it their last use of the reference. Sending and
// Process() alternate until the socket is full, a worker has the request, or more input is needed.
void EventLoop::Flush(Connection& a_connection)
{
    for (;;)
    {
        while (a_connection.Unsent() > 0)
        {
            const ssize_t n =
                ::send(a_connection.m_socket, a_connection.m_out.data() + a_connection.m_outStart,
                       a_connection.Unsent(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
            {
                a_connection.m_outStart += static_cast<std::size_t>(n);
                a_connection.m_lastActivity = m_now;
            }
            else if (n < 0 && errno == EINTR)
                continue;
            else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            else
            {
                Close(a_connection.m_socket);
                return;
            }
        }
        if (a_connection.Unsent() > 0) break; // the rest when the socket takes it
        a_connection.m_out.clear();
        a_connection.m_outStart = 0;
        if (a_connection.m_onWorker) break;
        if (a_connection.m_closing || (a_connection.m_peerDone && a_connection.Unread() == 0))
        {
            Close(a_connection.m_socket);
            return;
        }
        // Requests that waited for their predecessors' answers to leave.
        if (a_connection.Unread() == 0) break;
        Process(a_connection);
        if (a_connection.m_peerDone && !a_connection.m_onWorker) a_connection.m_closing = true;
        // Nothing was produced: the head is incomplete or a worker took it. When closing with
        // nothing left to send, another turn reaches the close above.
        if (a_connection.Unsent() == 0 && !a_connection.m_closing) break;
    }
    Update(a_connection);
}

void EventLoop::Update(Connection& a_connection)
{
    if (a_connection.m_detached) return;
    const ServiceConfig& config = m_owner.GetConfig();
    using std::chrono::milliseconds;
    // Unsent answers come first: reading pauses until the client takes them. Each partial send
    // renews the deadline, so a slow client that makes progress is kept.
    if (a_connection.Unsent() > 0)
    {
        SetInterest(a_connection, EPOLLOUT);
        a_connection.m_deadline = a_connection.m_lastActivity + milliseconds(config.m_writeTimeoutMs);
    }
    else if (a_connection.m_onWorker)
    {
        // Reading on while the worker answers saves two epoll calls per request; only a client
        // that keeps sending (or has closed, which stays readable) is no longer listened to.
        const bool full = a_connection.Unread() >= static_cast<std::size_t>(config.m_maxRequestBytes);
        SetInterest(a_connection, a_connection.m_peerDone || full ? 0u : std::uint32_t{EPOLLIN});
        // The time a worker needs is not held against the client.
        a_connection.m_deadline = Clock::time_point::max();
    }
    else
    {
        SetInterest(a_connection, EPOLLIN);
        // The earlier limit wins: with a read time-out of 5 s and a request deadline of 10 s, a
        // byte arriving at 8 s would allow until 13 s, but the request ends at 10 s.
        if (a_connection.Unread() > 0)
            a_connection.m_deadline =
                std::min(a_connection.m_lastActivity + milliseconds(config.m_readTimeoutMs),
                         a_connection.m_requestStart + milliseconds(config.m_requestDeadlineMs));
        else if (a_connection.m_served == 0)
            a_connection.m_deadline = a_connection.m_lastActivity + milliseconds(config.m_readTimeoutMs);
        else
            a_connection.m_deadline = a_connection.m_lastActivity + milliseconds(config.m_keepAliveMs);
    }
}

void EventLoop::SetInterest(Connection& a_connection, std::uint32_t a_events)
{
    if (a_connection.m_interest == a_events || a_connection.m_detached) return;
    epoll_event event{};
    event.events = a_events;
    event.data.u64 = static_cast<std::uint64_t>(a_connection.m_socket);
    // Recorded only on success, so a failed change is tried again at the next differing Update().
    if (::epoll_ctl(m_epoll, EPOLL_CTL_MOD, a_connection.m_socket, &event) == 0)
        a_connection.m_interest = a_events;
}

void EventLoop::Sweep()
{
    const bool stopping = m_owner.IsStopping();
    if (m_listener >= 0)
    {
        // While stopping, Accept() takes nothing, so a waiting client would keep a watched
        // listener ready and the loop spinning.
        if (stopping && m_listening)
        {
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listener, nullptr);
            m_listening = false;
        }
        else if (!stopping && !m_listening && m_now >= m_listenAgain)
        {
            epoll_event listen{};
            listen.events = EPOLLIN;
            listen.data.u64 = c_listenerKey;
            m_listening = ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listener, &listen) == 0;
            m_listenAgain =
                m_listening ? Clock::time_point::max() : m_now + std::chrono::milliseconds(c_retryListenMs);
        }
    }
    // Collected first, because Close() erases from the map being walked.
    std::vector<int> expired;
    for (const auto& entry : m_connections)
    {
        const Connection& connection = *entry.second;
        if (connection.m_onWorker) continue;
        // On a stop, a connection goes as soon as it owes no answer.
        if (connection.m_deadline <= m_now || connection.m_detached || (stopping && connection.Unsent() == 0))
            expired.push_back(entry.first);
    }
    for (int socket : expired)
        Close(socket);
}

void EventLoop::Close(int a_socket)
{
    const auto found = m_connections.find(a_socket);
    if (found == m_connections.end()) return;
    if (!found->second->m_detached) ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, a_socket, nullptr);
    // Destroys the Connection. The socket number was passed by value, so it stays valid even when
    // the caller read it from that object.
    m_connections.erase(found);
    CloseGently(a_socket);
    // Released after the socket is closed, so the slot is not reused while the descriptor is still
    // open.
    m_owner.ReleaseConnectionSlot();
}
