/*
 * Accepts connections on the first event loop and hands them in turn to all loops, each of which
 * touches its own lists and count on its own thread. Bind() must succeed before Run(), which arms
 * the timers, starts the other loops' threads and serves the first loop on the calling thread. A
 * new connection takes a place for its address in Accept(), is posted to its loop and counted in
 * Adopt(), and gives both back through Released(). Sweep() checks every connection at short
 * intervals and, once Stop() has set the flag, lets each loop run out of work.
 */
#include "HttpListener.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "BoundedTaskQueue.h"
#include "HighscoreServer.h"
#include "HttpConnection.h"
#include "ServiceLog.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace
{
constexpr int c_listenBacklog = 1024;
constexpr std::chrono::milliseconds c_sweepInterval{50}; // time-outs are checked, a stop noticed
constexpr std::chrono::milliseconds c_acceptAgain{100};  // after the process ran out of descriptors
constexpr rlim_t c_reservedDescriptors = 64;             // the database, the log, the listener

// The connections the process can hold: raises the soft descriptor limit as far as allowed.
int DescriptorBound(int a_wanted)
{
    // Wanting 10000 means a limit of 10064. With a soft limit of 1024 and a hard one of 4096 the
    // soft limit is raised to 4096, so 4096 - 64 = 4032 is returned; if raising fails, 1024 - 64 =
    // 960.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return a_wanted;
    const rlim_t wanted = static_cast<rlim_t>(a_wanted) + c_reservedDescriptors;
    if (limit.rlim_cur < wanted)
    {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // rlim_t is unsigned: without this check the subtraction below would wrap to a huge number
    // when the limit is 64 or less.
    if (limit.rlim_cur <= c_reservedDescriptors) return 1;
    return static_cast<int>(
        std::min<rlim_t>(static_cast<rlim_t>(a_wanted), limit.rlim_cur - c_reservedDescriptors));
}

// Says why without reading the request, and closes.
void Shed(tcp::socket& a_socket)
{
    boost::system::error_code ignored;
    // Non-blocking, because this runs on a loop's thread: a client that does not read must not
    // hold up the other connections. The answer is a best effort, so errors and a partial write
    // are ignored.
    a_socket.non_blocking(true, ignored);
    a_socket.write_some(asio::buffer(HighscoreServer::c_busyAnswer), ignored);
    HttpConnection::EndGently(a_socket);
}
} // namespace

HttpListener::HttpListener(const ServiceConfig& a_config, HighscoreServer& a_server, int a_loops)
    : m_config(a_config), m_server(a_server), m_loops(
                                                  [a_loops]
                                                  {
                                                      // Held by pointer because a Loop cannot be moved
                                                      // (its io_context cannot) and handlers keep
                                                      // references to it. At least one is made, as the
                                                      // acceptor and both timers are built on the front
                                                      // loop's context, which is why m_loops is declared
                                                      // before them.
                                                      std::vector<std::unique_ptr<Loop>> loops;
                                                      for (int i = 0; i < std::max(1, a_loops); ++i)
                                                          loops.push_back(std::make_unique<Loop>());
                                                      return loops;
                                                  }()),
      m_acceptor(m_loops.front()->context), m_acceptAgain(m_loops.front()->context),
      m_refusalTimer(m_loops.front()->context)
{
    const int bound = DescriptorBound(std::max(1, m_config.m_maxConnections));
    if (bound < m_config.m_maxConnections)
        ServiceLog::Write("skirmora-highscore: descriptors for " + std::to_string(bound) +
                          " connections only (asked for " + std::to_string(m_config.m_maxConnections) + ")");
    m_maxConnections = static_cast<std::size_t>(std::max(1, bound));
}

HttpListener::~HttpListener()
{
    // Harmless after an earlier Stop(). The threads are joined before the pool is shut down, since
    // connections on the loops hand tasks to it. Without a Run() there is no pool, and after a
    // finished one this is its second Shutdown().
    Stop();
    for (const std::unique_ptr<Loop>& loop : m_loops)
        if (loop->thread.joinable()) loop->thread.join();
    if (m_workers) m_workers->Shutdown();
}

bool HttpListener::Bind(const std::string& a_host, int a_port)
{
    boost::system::error_code error;
    asio::ip::address address = asio::ip::make_address(a_host, error);
    if (error)
    {
        // A name: its first address.
        tcp::resolver resolver(m_loops.front()->context);
        // Blocks until the name is resolved, which is fine as no loop is running yet.
        const auto found = resolver.resolve(a_host, std::to_string(a_port), error);
        if (error || found.empty())
        {
            ServiceLog::Write("HttpListener: cannot resolve " + a_host);
            return false;
        }
        address = found.begin()->endpoint().address();
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(a_port));
    // Address reuse for quick restarts, but no shared ports: a second instance on a taken port
    // must fail instead of splitting the traffic.
    m_acceptor.open(endpoint.protocol(), error);
    if (!error) m_acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) m_acceptor.bind(endpoint, error);
    if (!error) m_acceptor.listen(c_listenBacklog, error);
    if (error)
    {
        ServiceLog::Write("HttpListener: " + error.message());
        m_acceptor.close(error);
        return false;
    }
    // Read back from the socket, because with port 0 the system has chosen the number.
    m_port = m_acceptor.local_endpoint(error).port();
    return true;
}

bool HttpListener::Run()
{
    if (!m_acceptor.is_open()) return false;
    m_workers = std::make_unique<BoundedTaskQueue>(m_config.m_workers, m_config.m_queueLimit);
    m_refusalsSince = Clock::now();
    // Everything is armed before a context runs: run() returns as soon as it has no work, and the
    // pending sweep is what keeps a loop without connections alive. The refusal timer and first
    // accept are also set up while no other loop thread exists.
    for (const std::unique_ptr<Loop>& loop : m_loops)
        ArmSweep(*loop);
    Accept();
    ArmRefusalLog();
    for (std::size_t i = 1; i < m_loops.size(); ++i)
        m_loops[i]->thread = std::thread([this, i] { m_loops[i]->context.run(); });
    m_loops.front()->context.run();
    for (const std::unique_ptr<Loop>& loop : m_loops)
        if (loop->thread.joinable()) loop->thread.join();
    // Every loop waited for the answers of its connections, so no task is left that needs one.
    m_workers->Shutdown();
    // What was refused since the last timed flush. The loops have ended, so m_refusalsSince is
    // read without a lock.
    m_server.FlushRefusals(std::chrono::duration<double>(Clock::now() - m_refusalsSince).count());
    return true;
}

void HttpListener::Stop()
{
    // The first call does the work, later ones return here. After Stop() before Run(), the posted
    // handlers wait in the contexts and end them once Run() starts them.
    if (m_stopping.exchange(true)) return;
    // Posted, not done here: the acceptor and the timers are used on the first loop's thread and
    // are not safe to touch from another.
    asio::post(m_loops.front()->context,
               [this]
               {
                   boost::system::error_code ignored;
                   m_acceptor.close(ignored);
                   m_acceptAgain.cancel();
                   m_refusalTimer.cancel();
               });
    // Each loop closes what owes no answer at once, the rest once answered.
    for (const std::unique_ptr<Loop>& loop : m_loops)
        asio::post(loop->context, [this, &loop = *loop] { Sweep(loop); });
}

bool HttpListener::RunOnWorker(std::function<void()> a_task)
{
    // The pool is made in Run(), so this must not be called earlier.
    return m_workers->TryEnqueue(std::move(a_task));
}

bool HttpListener::ReserveBodyBytes(std::size_t a_bytes)
{
    // Thousands of connections each sending the largest body must not add up to gigabytes.
    const std::size_t cap = static_cast<std::size_t>(std::max(1, m_config.m_maxBodyMegabytes)) << 20;
    // Adds first and checks after, so two loops cannot both take the last free bytes. With a cap
    // of 1 megabyte (1048576 bytes) and 1000000 held, asking for 50000 gives 1050000, which is
    // taken back. Each true must be matched by one ReleaseBodyBytes() of the same size.
    if (m_bodyBytes.fetch_add(a_bytes) + a_bytes <= cap) return true;
    m_bodyBytes.fetch_sub(a_bytes);
    return false;
}

void HttpListener::Released(Loop& a_loop, const std::string& a_peer)
{
    // Must run on a_loop's own thread, as count is a plain number. The totals shared by the loops
    // are an atomic and a map under a mutex.
    --a_loop.count;
    m_connections.fetch_sub(1, std::memory_order_relaxed);
    if (m_config.m_connectionsPerClient <= 0) return;
    std::lock_guard<std::mutex> lock(m_clientsMutex);
    const auto found = m_clients.find(a_peer);
    // An address that holds nothing more is removed, so the map does not grow with every address
    // ever seen.
    if (found != m_clients.end() && --found->second <= 0) m_clients.erase(found);
}

bool HttpListener::TakeClientPlace(const std::string& a_peer)
{
    if (m_config.m_connectionsPerClient <= 0) return true;
    std::lock_guard<std::mutex> lock(m_clientsMutex);
    // A new address starts at 0, which is below any limit that gets this far, so a refusal never
    // leaves an entry of 0 behind. With a limit of 2 the third connection is refused.
    int& held = m_clients[a_peer];
    if (held >= m_config.m_connectionsPerClient) return false;
    ++held;
    return true;
}

void HttpListener::Accept()
{
    if (IsStopping()) return;
    // With three loops the turns go 0, 1, 2, 0. The counter needs no lock: it is used on the first
    // loop's thread, and by Run() before that loop starts.
    const std::size_t index = m_nextLoop++ % m_loops.size();
    Loop& loop = *m_loops[index];
    // The new socket belongs to the chosen loop's context, but the handler runs on the acceptor's,
    // the first loop. Hence the post to Adopt() below, which changes lists of the chosen loop.
    m_acceptor.async_accept(
        loop.context,
        [this, index, &loop](const boost::system::error_code& a_error, tcp::socket a_socket)
        {
            if (a_error == asio::error::operation_aborted || IsStopping()) return;
            if (a_error)
            {
                if (a_error == asio::error::no_descriptors || a_error == asio::error::no_buffer_space ||
                    a_error == asio::error::no_memory)
                {
                    // Waiting connections stay in the backlog; try again soon instead of spinning.
                    ServiceLog::Write("HttpListener: out of descriptors, not accepting for a moment");
                    m_acceptAgain.expires_after(c_acceptAgain);
                    m_acceptAgain.async_wait(
                        [this](const boost::system::error_code& a_waited)
                        {
                            if (!a_waited) Accept();
                        });
                    return;
                }
                Accept();
                return;
            }
            boost::system::error_code error;
            // Fails when the client has already gone; no place was taken for it yet, so there is
            // nothing to give back.
            const tcp::endpoint remote = a_socket.remote_endpoint(error);
            if (error)
            {
                Accept();
                return;
            }
            std::string peer = remote.address().to_string();
            if (!TakeClientPlace(peer))
            {
                Shed(a_socket);
                // No Released() here: the place was refused and the connection was never counted.
                m_server.CountRefusal(peer, 503, "connections");
            }
            else
                asio::post(loop.context,
                           [this, index, socket = std::move(a_socket), peer = std::move(peer)]() mutable
                           { Adopt(index, std::move(socket), std::move(peer), 0); });
            // The next accept starts after this one is dealt with, so one is pending at a time.
            Accept();
        });
}

void HttpListener::Adopt(std::size_t a_loop, tcp::socket a_socket, std::string a_peer, std::size_t a_asked)
{
    Loop& loop = *m_loops[a_loop];
    // Counted from here on, so that Released() balances every way out.
    ++loop.count;
    m_connections.fetch_add(1, std::memory_order_relaxed);
    const auto refuse = [&](bool a_shed)
    {
        if (a_shed)
            Shed(a_socket);
        else
        {
            boost::system::error_code ignored;
            a_socket.close(ignored);
        }
        Released(loop, a_peer);
    };
    if (IsStopping()) return refuse(false);
    // The count includes the new connection: with a limit of 100 and 100 held it is 101 here, and
    // one has to go. Loops add themselves at the same time, so the check needs no lock but is made
    // after the increment.
    if (m_connections.load(std::memory_order_relaxed) > m_maxConnections)
    {
        // Full: an idle connection makes way, else the one reading a request the longest; a
        // request being answered is never cut off.
        std::shared_ptr<HttpConnection> victim;
        // The front is the oldest of its list. The shared pointer keeps the connection alive while
        // Close() takes it out of the loop's lists.
        if (!loop.connections[eIdle].empty())
            victim = loop.connections[eIdle].front();
        else if (!loop.connections[eReading].empty())
            victim = loop.connections[eReading].front();
        if (victim)
            victim->Close();
        else if (a_asked + 1 < m_loops.size())
        {
            // A socket belongs to its loop's context: the next loop takes the descriptor over.
            --loop.count;
            // Undone here and counted again by the next loop's Adopt(). The address keeps its
            // place, which travels with the peer string.
            m_connections.fetch_sub(1, std::memory_order_relaxed);
            const std::size_t next = (a_loop + 1) % m_loops.size();
            boost::system::error_code error;
            const tcp::endpoint local = a_socket.local_endpoint(error);
            // After release() the socket no longer owns the descriptor; the posted handler does,
            // and must either assign or close it. The local endpoint is needed for its protocol,
            // IPv4 or IPv6, which assign() asks for.
            const tcp::socket::native_handle_type handle = error ? -1 : a_socket.release(error);
            if (error)
            {
                ++loop.count;
                m_connections.fetch_add(1, std::memory_order_relaxed);
                return refuse(false);
            }
            asio::post(
                m_loops[next]->context,
                [this, next, protocol = local.protocol(), handle, peer = std::move(a_peer), a_asked]() mutable
                {
                    boost::system::error_code assigned;
                    tcp::socket socket(m_loops[next]->context);
                    socket.assign(protocol, handle, assigned);
                    if (assigned)
                    {
                        ::close(handle);
                        // Counted first, because Released() takes one off both counts as well as
                        // giving back the address's place.
                        ++m_loops[next]->count;
                        m_connections.fetch_add(1, std::memory_order_relaxed);
                        Released(*m_loops[next], peer);
                        return;
                    }
                    // One more loop asked: with four loops a_asked goes 0, 1, 2, 3, and the loop
                    // that gets 3 refuses instead of passing it on, so no connection circles for
                    // ever.
                    Adopt(next, std::move(socket), std::move(peer), a_asked + 1);
                });
            return;
        }
        else
        {
            m_server.CountRefusal(a_peer, 503, "busy");
            return refuse(true);
        }
    }
    auto connection = std::make_shared<HttpConnection>(*this, loop, std::move(a_socket), std::move(a_peer));
    auto& idle = loop.connections[eIdle];
    // Listed before it starts, since Start() is given its position. A std::list iterator stays
    // valid while other connections come and go.
    idle.push_back(connection);
    connection->Start(std::prev(idle.end()));
}

void HttpListener::ArmSweep(Loop& a_loop)
{
    // Setting a new expiry cancels a wait still pending, whose handler then returns on the error.
    // So the extra Sweep() that Stop() posts does not leave a second chain of timers.
    a_loop.sweep.expires_after(c_sweepInterval);
    a_loop.sweep.async_wait(
        [this, &a_loop](const boost::system::error_code& a_error)
        {
            if (a_error) return;
            Sweep(a_loop);
        });
}

void HttpListener::Sweep(Loop& a_loop)
{
    const Clock::time_point now = Clock::now();
    const bool stopping = IsStopping();
    for (auto& list : a_loop.connections)
    {
        for (auto it = list.begin(); it != list.end();)
        {
            const std::shared_ptr<HttpConnection> connection = *it++; // Check may take it out
            connection->Check(now, stopping);
        }
    }
    // On a stop the loop ends once its last connection is closed.
    if (!stopping || a_loop.count > 0)
        ArmSweep(a_loop);
    else
        a_loop.sweep.cancel();
}

void HttpListener::ArmRefusalLog()
{
    // At least 1 ms, so that a setting of 0 does not make the timer fire without pause.
    m_refusalTimer.expires_after(std::chrono::milliseconds(std::max(1, m_config.m_refusalLogMs)));
    m_refusalTimer.async_wait(
        [this](const boost::system::error_code& a_error)
        {
            if (a_error) return;
            const Clock::time_point now = Clock::now();
            // Gives the time that really passed since the last flush, which is longer than the
            // setting when the loop was busy.
            m_server.FlushRefusals(std::chrono::duration<double>(now - m_refusalsSince).count());
            m_refusalsSince = now;
            ArmRefusalLog();
        });
}
