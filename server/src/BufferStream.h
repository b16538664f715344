// One request head already in memory, as the HTTP library reads it, and the answer it writes,
// collected into a string. The event loops read and write the sockets themselves; the library
// only parses, routes and answers.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <string>
#include <string_view>

class BufferStream : public httplib::Stream
{
public:
    // Where a connection comes from and arrived at, found once per connection.
    struct Addresses
    {
        std::string m_remoteIp;
        int m_remotePort = 0;
        std::string m_localIp;
        int m_localPort = 0;
    };

    // a_input, a_output and a_addresses must outlive the stream. Reading past a_input fails, so
    // the library never takes bytes of a request that follows.
    BufferStream(std::string_view a_input, std::string& a_output, const Addresses& a_addresses);

    bool is_readable() const override { return m_read < m_input.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* a_ptr, std::size_t a_size) override;
    ssize_t write(const char* a_ptr, std::size_t a_size) override;
    void get_remote_ip_and_port(std::string& a_ip, int& a_port) const override;
    void get_local_ip_and_port(std::string& a_ip, int& a_port) const override;
    // The socket belongs to an event loop; nobody else may touch it.
    socket_t socket() const override { return INVALID_SOCKET; }

private:
    const std::string_view m_input;
    std::size_t m_read = 0;
    std::string& m_output;
    const Addresses& m_addresses;
};
