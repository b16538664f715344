// One accepted connection as the HTTP library reads and writes it. Reads are buffered and bounded:
// each request gets a byte budget and a deadline, and a silent client a read time-out. Writes are
// collected and sent in one go when the answer is complete, so an answer leaves in one segment.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

struct sockaddr_storage;

class ConnectionStream : public httplib::Stream
{
public:
    using Clock = std::chrono::steady_clock;

    ConnectionStream(int a_socket, int a_readTimeoutMs, int a_writeTimeoutMs);

    // An IPv4 or IPv6 socket address as text and port; "" and 0 for any other family.
    static void AddressOf(const sockaddr_storage& a_address, std::string& a_ip, int& a_port);

    // Starts the budget and the deadline of the next request.
    void BeginRequest(std::size_t a_maxBytes, Clock::time_point a_deadline);
    // Waits up to a_timeoutMs for the first byte of a request, checking a_giveUp between short
    // waits; false when the client left, the time ran out or a_giveUp said so.
    bool WaitForRequest(int a_timeoutMs, const std::function<bool()>& a_giveUp);
    // Sends what was written so far; false when the client is gone or stalled.
    bool Flush();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* a_ptr, std::size_t a_size) override;
    ssize_t write(const char* a_ptr, std::size_t a_size) override;
    void get_remote_ip_and_port(std::string& a_ip, int& a_port) const override;
    void get_local_ip_and_port(std::string& a_ip, int& a_port) const override;
    socket_t socket() const override { return m_socket; }

private:
    bool WaitFor(short a_events, int a_timeoutMs) const;
    int ReadWaitMs() const;

    static constexpr std::size_t c_bufferSize = 4096;
    static constexpr std::size_t c_flushAt = 16 * 1024;

    // The library asks for both addresses on every request; they do not change on a connection.
    mutable std::string m_remoteIp, m_localIp;
    mutable int m_remotePort = -1, m_localPort = -1;

    const int m_socket;
    const int m_readTimeoutMs;
    const int m_writeTimeoutMs;
    char m_in[c_bufferSize];
    std::size_t m_inStart = 0;
    std::size_t m_inEnd = 0;
    std::string m_out;
    std::size_t m_budget = 0;
    Clock::time_point m_deadline = Clock::time_point::max();
    bool m_failed = false;
    int m_receiveWaitMs = -1; // the socket's SO_RCVTIMEO as last set
};
