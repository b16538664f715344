// One client connection on its event loop: reads request heads (at most the configured bytes,
// pipelined ones in order), has each answered on the loop or on a worker, writes the answers back
// in order, and keeps its loop's list of connections by activity up to date. Touched by its own
// loop's thread only; a worker's answer comes back through the loop.
#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <array>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "HttpListener.h"

class HttpHead;

class HttpConnection : public std::enable_shared_from_this<HttpConnection>
{
public:
    using Clock = HttpListener::Clock;

    HttpConnection(HttpListener& a_listener, HttpListener::Loop& a_loop,
                   boost::asio::ip::tcp::socket a_socket, std::string a_peer);

    // Ends a_socket without resetting it (a reset could drop an answer the client has not read):
    // our side first, then what already arrived is taken without waiting for more, then closed.
    static void EndGently(boost::asio::ip::tcp::socket& a_socket);

    // Enters the loop's lists (a_place: its entry there) and starts reading.
    void Start(std::list<std::shared_ptr<HttpConnection>>::iterator a_place);
    // Closes at once, without an answer (making way for another connection, or its time is up).
    void Close();
    // From the loop's sweep: closes the connection when a time-out passed or, on a stop, when it
    // owes no answer.
    void Check(Clock::time_point a_now, bool a_stopping);

private:
    void Read();
    void OnRead(const boost::system::error_code& a_error, std::size_t a_bytes);
    // Answers the complete heads buffered, in order, until one goes to a worker.
    void Process();
    void Refuse(int a_status);
    // The head at the start of a_unread, a_length long, takes its body when all of it has come;
    // false while it is still coming (or when it did not fit: then the connection closes).
    bool TakeBody(HttpHead& a_head, std::string_view a_unread, std::size_t a_length);
    void ReleaseBody();
    void OnAnswered(std::string a_answer, bool a_close);
    // Sends what is pending; then reads on, or closes when done and to be closed.
    void Flush();
    void CloseGently();
    void SetActivity(HttpListener::eActivity a_activity);
    std::size_t Unread() const { return m_in.size(); }
    std::size_t Unsent() const { return m_out.size() - m_outSent; }

    HttpListener& m_listener;
    HttpListener::Loop& m_loop;
    boost::asio::ip::tcp::socket m_socket;
    const std::string m_peer;
    std::list<std::shared_ptr<HttpConnection>>::iterator m_place;
    HttpListener::eActivity m_activity = HttpListener::eIdle;
    std::array<char, 8192> m_chunk;
    std::string m_in;           // unanswered bytes, from the start of the next request
    std::size_t m_searched = 0; // of m_in, already searched for the end of the head
    std::string m_out;
    std::size_t m_outSent = 0;
    int m_served = 0;
    bool m_reading = false;  // a read is under way
    bool m_writing = false;  // waiting for the socket to take more
    bool m_onWorker = false; // a worker (or the store, for a post) answers the current request
    bool m_closing = false;  // close once the answers are out
    bool m_peerDone = false; // the client sent all it will
    bool m_closed = false;
    std::size_t m_expected = 0;     // of m_in: a head and the body it announced, still coming
    std::size_t m_bodyReserved = 0; // of the listener's body bytes, for that body
    Clock::time_point m_lastActivity;
    Clock::time_point m_requestStart; // first byte of the request being read
};
