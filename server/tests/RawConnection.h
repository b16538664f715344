// A plain TCP connection to the service over loopback, for what an HTTP client library would not
// send: raw bytes, pipelined requests, requests in pieces.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "ServiceProcess.h"

class RawConnection
{
public:
    // a_from: the loopback address to connect from (127.x.y.z), so that tests can play several
    // clients; empty for the system's choice.
    explicit RawConnection(int a_port, const std::string& a_from = "")
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        timeval patience{static_cast<time_t>(ServiceProcess::c_patience.count()), 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        if (!a_from.empty())
        {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            inet_pton(AF_INET, a_from.c_str(), &source.sin_addr);
            if (bind(m_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(a_port));
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { close(m_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool IsConnected() const { return m_connected; }
    bool Send(const std::string& a_bytes)
    {
        return send(m_fd, a_bytes.data(), a_bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(a_bytes.size());
    }
    // Reads until the service closes the connection (or the patience runs out: then timedOut).
    std::string ReadToClose(bool& a_timedOut)
    {
        std::string text;
        char buffer[4096];
        a_timedOut = false;
        for (;;)
        {
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0)
            {
                text.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) a_timedOut = true;
            return text;
        }
    }
    // Reads one answer with a Content-Length body (and whatever came with it).
    std::string ReadAnswer()
    {
        std::string text;
        char buffer[4096];
        for (;;)
        {
            const std::string::size_type headerEnd = text.find("\r\n\r\n");
            if (headerEnd != std::string::npos)
            {
                const std::string::size_type length = text.find("Content-Length: ");
                const std::size_t body =
                    length == std::string::npos ? 0 : std::stoul(text.substr(length + 16));
                if (text.size() >= headerEnd + 4 + body) return text;
            }
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) return text;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Reads a_count answers with Content-Length bodies, split apart; fewer when the connection
    // closed (or the patience ran out) before they came.
    std::vector<std::string> ReadAnswers(std::size_t a_count)
    {
        std::vector<std::string> answers;
        std::string text;
        char buffer[4096];
        while (answers.size() < a_count)
        {
            const std::string::size_type headerEnd = text.find("\r\n\r\n");
            if (headerEnd != std::string::npos)
            {
                const std::string::size_type length = text.substr(0, headerEnd).find("Content-Length: ");
                const std::size_t body =
                    length == std::string::npos ? 0 : std::stoul(text.substr(length + 16));
                if (text.size() >= headerEnd + 4 + body)
                {
                    answers.push_back(text.substr(0, headerEnd + 4 + body));
                    text.erase(0, headerEnd + 4 + body);
                    continue;
                }
            }
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return answers;
    }
    int GetSocket() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// A GET of a_target with the Host header and a_extraHeaders (each ending in "\r\n").
inline std::string Request(const std::string& a_target, const std::string& a_extraHeaders = "")
{
    return "GET " + a_target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + a_extraHeaders + "\r\n";
}
