/*
 * Drives one client socket as a state machine on its event loop. Bytes read gather in m_in,
 * Process cuts complete requests off its front and answers them into m_out, and Flush writes m_out
 * and then decides whether to read on, take up waiting requests or close. A request handed to a
 * worker or to the store sets m_onWorker, which halts Process until OnAnswered comes back through
 * the loop, so answers keep the order of the requests. Completion handlers hold a shared_ptr to
 * the connection, so those that run after Close find m_closed set and return.
 */
#include "HttpConnection.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cassert>

#include "HighscoreServer.h"
#include "HttpHead.h"

namespace asio = boost::asio;

namespace
{
constexpr std::size_t c_maxPendingOut = 65536; // answers waiting for the client before we read on
constexpr int c_drainReads = 16;               // of unread input, before a close
} // namespace

HttpConnection::HttpConnection(HttpListener& a_listener, HttpListener::Loop& a_loop,
                               asio::ip::tcp::socket a_socket, std::string a_peer)
    : m_listener(a_listener), m_loop(a_loop), m_socket(std::move(a_socket)), m_peer(std::move(a_peer))
{
}

// The connection must already be owned by a shared_ptr, since Read calls shared_from_this, and
// a_place must lie in the eIdle list, because Close erases it from the list that m_activity names.
void HttpConnection::Start(std::list<std::shared_ptr<HttpConnection>>::iterator a_place)
{
    m_place = a_place;
    m_activity = HttpListener::eIdle;
    m_lastActivity = Clock::now();
    boost::system::error_code ignored;
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Flush calls write_some directly on the loop's thread; in blocking mode a slow client would
    // hold up the loop's other connections.
    m_socket.non_blocking(true, ignored);
    Read();
}

void HttpConnection::Read()
{
    const std::size_t limit = static_cast<std::size_t>(m_listener.GetConfig().m_maxRequestBytes);
    // One read at a time, since they share m_chunk. Reading pauses at the request limit, or
    // further on while a body is awaited: with a limit of 16384 and a head of 300 bytes announcing
    // 100000, m_expected lifts the bound to 100300, without which that body could not arrive in
    // full.
    if (m_reading || m_closed || m_closing || m_peerDone || Unread() >= std::max(limit, m_expected) ||
        Unsent() >= c_maxPendingOut)
        return;
    m_reading = true;
    m_socket.async_read_some(
        asio::buffer(m_chunk),
        [self = shared_from_this()](const boost::system::error_code& a_error, std::size_t a_bytes)
        { self->OnRead(a_error, a_bytes); });
}

void HttpConnection::OnRead(const boost::system::error_code& a_error, std::size_t a_bytes)
{
    // Its socket's completions must come on its own loop: the lists are that loop's alone.
    assert(m_loop.context.get_executor().running_in_this_thread());
    m_reading = false;
    if (m_closed) return;
    if (a_error == asio::error::eof)
    {
        // The client is done sending; what it asked completely still gets its answer.
        m_peerDone = true;
        Process();
        if (!m_onWorker) m_closing = true;
        Flush();
        return;
    }
    if (a_error)
    {
        Close();
        return;
    }
    const Clock::time_point now = Clock::now();
    // Set when the buffer was empty and not on later reads, so a client that trickles its request
    // cannot push the deadline on.
    if (Unread() == 0) m_requestStart = now;
    m_in.append(m_chunk.data(), a_bytes);
    m_lastActivity = now;
    Process();
    Flush();
}

void HttpConnection::Process()
{
    const ServiceConfig& config = m_listener.GetConfig();
    const std::size_t limit = static_cast<std::size_t>(config.m_maxRequestBytes);
    std::size_t consumed = 0;
    // Answers to pipelined requests go out together; a client that does not read them stops the
    // reading of further ones.
    while (!m_onWorker && !m_closing && consumed < m_in.size() && Unsent() < c_maxPendingOut)
    {
        // A view into m_in, which therefore must not change while the loop goes on; consumed only
        // counts, and the erasing waits until after the loop.
        const std::string_view unread = std::string_view(m_in).substr(consumed);
        bool bad = false;
        const std::size_t length = HttpHead::FindEnd(unread.substr(0, limit), m_searched, bad);
        if (bad)
        {
            Refuse(400);
            return;
        }
        if (length == 0)
        {
            if (unread.size() >= limit) Refuse(HttpHead::StatusForOversized(unread.substr(0, limit)));
            if (m_closing) return;
            break; // the rest of the head is still to come
        }
        const std::string_view bytes = unread.substr(0, length);
        HighscoreServer& server = m_listener.GetServer();
        auto head = std::make_shared<HttpHead>();
        const int refusal = head->Parse(bytes, &HighscoreServer::TakesBody);
        if (refusal == 0 && head->GetBodyLength() > 0)
        {
            // On false consumed stays as it is, so the head remains at the front of m_in and is
            // found and parsed again when more bytes come.
            if (!TakeBody(*head, unread, length)) break;
            consumed += head->GetBodyLength();
        }
        consumed += length;
        ++m_served;
        const bool last = m_served >= config.m_maxRequestsPerConnection || m_listener.IsStopping();
        const Clock::time_point started = Clock::now();
        if (refusal == 0 && server.PostsWithoutWaiting(*head))
        {
            // The store's committer hands the answer back once the post is durable.
            m_onWorker = true;
            server.AnswerPost(head, m_peer, last, started,
                              [self = shared_from_this()](std::string a_answer, bool a_close)
                              {
                                  // Posting puts OnAnswered on the loop's thread, and after
                                  // Process has returned, whichever thread runs this callback.
                                  asio::post(self->m_loop.context,
                                             [self, answer = std::move(a_answer), a_close]() mutable
                                             { self->OnAnswered(std::move(answer), a_close); });
                              });
            break;
        }
        if (refusal == 0 && server.MayBlock(*head))
        {
            m_onWorker = true;
            // The task shares head, which owns copies of what it parsed, because the request's
            // bytes are erased from m_in below, perhaps before the worker begins.
            const bool queued = m_listener.RunOnWorker(
                [self = shared_from_this(), head, last, started]
                {
                    std::string answer;
                    const bool close =
                        self->m_listener.GetServer().Answer(*head, 0, self->m_peer, last, started, answer);
                    asio::post(self->m_loop.context, [self, answer = std::move(answer), close]() mutable
                               { self->OnAnswered(std::move(answer), close); });
                });
            if (!queued)
            {
                // No worker will call OnAnswered now, so the flag must go back: left set, it would
                // make Flush wait and Check skip this connection for good.
                m_onWorker = false;
                m_out += HighscoreServer::c_busyAnswer;
                server.CountRefusal(m_peer, 503, "busy");
                m_closing = true;
            }
            break;
        }
        if (server.Answer(*head, refusal, m_peer, last, started, m_out)) m_closing = true;
    }
    if (m_closing)
    {
        m_in.clear();
        m_searched = 0;
        ReleaseBody();
        return;
    }
    if (consumed > 0)
    {
        m_in.erase(0, consumed);
        // The next request starts now, as far as its time-outs go.
        if (!m_in.empty()) m_requestStart = Clock::now();
    }
}

bool HttpConnection::TakeBody(HttpHead& a_head, std::string_view a_unread, std::size_t a_length)
{
    const std::size_t body = a_head.GetBodyLength();
    // Called again for the same request as more bytes come, but the reservation is made once. Zero
    // can stand for "none yet", since Process calls this only for a body length above 0.
    if (m_bodyReserved == 0)
    {
        if (!m_listener.ReserveBodyBytes(body))
        {
            m_out += HighscoreServer::c_busyAnswer;
            m_listener.GetServer().CountRefusal(m_peer, 503, "busy");
            m_closing = true;
            return false;
        }
        m_bodyReserved = body;
    }
    if (a_unread.size() < a_length + body)
    {
        // Read on until it is all here; the request's deadline still counts from its first byte.
        m_expected = a_length + body;
        m_searched = 0;
        return false;
    }
    a_head.SetBody(std::string(a_unread.substr(a_length, body)));
    ReleaseBody();
    return true;
}

void HttpConnection::ReleaseBody()
{
    m_listener.ReleaseBodyBytes(m_bodyReserved);
    m_bodyReserved = 0;
    m_expected = 0;
}

void HttpConnection::Refuse(int a_status)
{
    // Nothing was parsed, so an empty head carries the status. Clearing m_in keeps the bytes after
    // a request of unknown length from being taken for another one.
    HttpHead unread;
    m_listener.GetServer().Answer(unread, a_status, m_peer, true, Clock::now(), m_out);
    m_closing = true;
    m_in.clear();
    m_searched = 0;
}

void HttpConnection::OnAnswered(std::string a_answer, bool a_close)
{
    m_onWorker = false;
    if (m_closed) return;
    m_out += a_answer;
    m_closing = m_closing || a_close;
    m_lastActivity = Clock::now();
    Process();
    Flush();
}

void HttpConnection::Flush()
{
    if (m_closed) return;
    for (;;)
    {
        while (Unsent() > 0 && !m_writing)
        {
            boost::system::error_code error;
            const std::size_t sent =
                m_socket.write_some(asio::buffer(m_out.data() + m_outSent, Unsent()), error);
            if (error == asio::error::would_block || error == asio::error::try_again)
            {
                // The rest when the socket takes it.
                m_writing = true;
                m_socket.async_wait(asio::ip::tcp::socket::wait_write,
                                    [self = shared_from_this()](const boost::system::error_code& a_error)
                                    {
                                        self->m_writing = false;
                                        if (self->m_closed) return;
                                        if (a_error)
                                            self->Close();
                                        else
                                            self->Flush();
                                    });
                break;
            }
            if (error)
            {
                Close();
                return;
            }
            m_outSent += sent;
            m_lastActivity = Clock::now();
        }
        if (Unsent() > 0)
        {
            // No Read here: further input waits until the client has taken its answers, and the
            // wait handler calls Flush again.
            SetActivity(HttpListener::eBusy);
            return;
        }
        m_out.clear();
        m_outSent = 0;
        if (m_onWorker)
        {
            SetActivity(HttpListener::eBusy);
            Read(); // the next requests may come meanwhile
            return;
        }
        if (m_closing)
        {
            CloseGently();
            return;
        }
        // Requests that waited for their predecessors' answers to leave.
        const std::size_t before = m_in.size();
        // A partial head searched to its end has m_searched equal to the buffer's size and is left
        // alone; complete requests that were held back have it at 0 and are taken up here.
        if (before > 0 && m_searched < before) Process();
        if (m_peerDone && !m_onWorker) m_closing = true;
        if (Unsent() == 0 && !m_closing && !m_onWorker) break;
    }
    SetActivity(Unread() > 0 ? HttpListener::eReading : HttpListener::eIdle);
    Read();
}

void HttpConnection::EndGently(asio::ip::tcp::socket& a_socket)
{
    boost::system::error_code ignored;
    a_socket.non_blocking(true, ignored);
    a_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    std::array<char, 4096> input;
    // At most 16 reads of 4096 bytes, 65536 in all, so a client that keeps sending cannot hold the
    // loop's thread. The socket does not block, so having nothing left to read also ends this, as
    // an error.
    for (int i = 0; i < c_drainReads; ++i)
    {
        boost::system::error_code error;
        a_socket.read_some(asio::buffer(input), error);
        if (error) break;
    }
    a_socket.close(ignored);
}

void HttpConnection::CloseGently()
{
    if (m_closed) return;
    EndGently(m_socket);
    Close();
}

void HttpConnection::Close()
{
    if (m_closed) return;
    const std::shared_ptr<HttpConnection> self = shared_from_this(); // the list held the last one
    // Set before the rest, so that repeated calls and pending handlers stop at it and the list
    // entry is given back only once.
    m_closed = true;
    ReleaseBody();
    boost::system::error_code ignored;
    m_socket.close(ignored);
    m_loop.connections[m_activity].erase(m_place);
    m_listener.Released(m_loop, m_peer);
}

// May erase this connection's list entry, so a caller walking the list must have stepped past it
// before the call.
void HttpConnection::Check(Clock::time_point a_now, bool a_stopping)
{
    if (m_closed || m_onWorker) return;
    const ServiceConfig& config = m_listener.GetConfig();
    using std::chrono::milliseconds;
    if (Unsent() > 0)
    {
        if (a_now - m_lastActivity >= milliseconds(config.m_writeTimeoutMs)) Close();
        return;
    }
    if (a_stopping)
    {
        CloseGently();
        return;
    }
    Clock::time_point deadline;
    // Whichever comes first: with 10 s allowed between reads and 30 s for the whole request, a
    // client sending one byte every 5 s is cut off at 30 s.
    if (Unread() > 0)
        deadline = std::min(m_lastActivity + milliseconds(config.m_readTimeoutMs),
                            m_requestStart + milliseconds(config.m_requestDeadlineMs));
    else if (m_served == 0)
        deadline = m_lastActivity + milliseconds(config.m_readTimeoutMs);
    else
        deadline = m_lastActivity + milliseconds(config.m_keepAliveMs);
    if (a_now >= deadline) Close();
}

void HttpConnection::SetActivity(HttpListener::eActivity a_activity)
{
    if (m_closed || a_activity == m_activity) return;
    auto& to = m_loop.connections[a_activity];
    // splice moves the node itself, so m_place stays valid; m_activity has to change along with
    // it, as Close erases from the list it names. Entries stand in the order in which they entered
    // the activity, and staying in it does not move them.
    to.splice(to.end(), m_loop.connections[m_activity], m_place);
    m_activity = a_activity;
}
