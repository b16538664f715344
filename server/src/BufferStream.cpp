/*
 * Serves reads from a view of the request head and appends writes to the caller's string, so no
 * call here waits or touches a socket.
 */
#include "BufferStream.h"

#include <algorithm>
#include <cstring>

BufferStream::BufferStream(std::string_view a_input, std::string& a_output, const Addresses& a_addresses)
    : m_input(a_input), m_output(a_output), m_addresses(a_addresses)
{
}

ssize_t BufferStream::read(char* a_ptr, std::size_t a_size)
{
    // m_read never passes the end of the input, so the subtraction cannot wrap; with 10 bytes left
    // and 4096 asked for, 10 are copied.
    const std::size_t n = std::min(a_size, m_input.size() - m_read);
    if (n == 0) return -1; // the head is all there is: a body or the rest of a long head is refused
    std::memcpy(a_ptr, m_input.data() + m_read, n);
    m_read += n;
    return static_cast<ssize_t>(n);
}

ssize_t BufferStream::write(const char* a_ptr, std::size_t a_size)
{
    // The whole block is taken at once, so the library never sees a short write.
    m_output.append(a_ptr, a_size);
    return static_cast<ssize_t>(a_size);
}

void BufferStream::get_remote_ip_and_port(std::string& a_ip, int& a_port) const
{
    a_ip = m_addresses.m_remoteIp;
    a_port = m_addresses.m_remotePort;
}

void BufferStream::get_local_ip_and_port(std::string& a_ip, int& a_port) const
{
    a_ip = m_addresses.m_localIp;
    a_port = m_addresses.m_localPort;
}
