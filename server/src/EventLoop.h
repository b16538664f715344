// One thread of the event front end: an epoll set of non-blocking connections (and, on the first
// loop, the listening socket). Connections come from the acceptor through HandOver(); answers
// made on a worker come back through Complete(). Both only queue and wake the loop: a connection
// is touched by its own loop alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "BufferStream.h"

class EventFrontEnd;

class EventLoop
{
public:
    using Clock = std::chrono::steady_clock;

    // a_owner outlives the loop. a_listener is the listening socket to accept from, or -1.
    EventLoop(EventFrontEnd& a_owner, int a_listener);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Starts the thread; false (logged) when epoll or the wake-up descriptor is not to be had.
    bool Start();
    // Waits until the loop ended: after a stop, once its last connection is closed.
    void Join();
    // Wakes the loop so it notices a stop.
    void Wake();
    // Thread-safe: the loop takes over a_socket, accepted and non-blocking.
    void HandOver(int a_socket, BufferStream::Addresses a_addresses);
    // Thread-safe: the answer a worker made for connection a_socket's request a_serial.
    void Complete(int a_socket, std::uint64_t a_serial, std::string a_answer, bool a_close);

private:
    struct Connection;
    struct Message
    {
        int m_socket = -1;
        std::uint64_t m_serial = 0; // 0: a new connection
        std::string m_text;         // its answer
        bool m_close = false;
        BufferStream::Addresses m_addresses;
    };

    void Post(Message a_message);
    void Loop();
    void Accept();
    void TakeMessages();
    void OnEvent(int a_socket, std::uint32_t a_events);
    void Read(Connection& a_connection);
    // Answers the complete request heads buffered, in order, until one goes to a worker.
    void Process(Connection& a_connection);
    // Sends what is pending; closes the connection when it is done and to be closed.
    void Flush(Connection& a_connection);
    void Update(Connection& a_connection);
    void SetInterest(Connection& a_connection, std::uint32_t a_events);
    void Sweep();
    void Close(int a_socket);

    EventFrontEnd& m_owner;
    const int m_listener;
    int m_epoll = -1;
    int m_wake = -1;
    bool m_listening = false;
    Clock::time_point m_now;
    Clock::time_point m_nextSweep;
    Clock::time_point m_listenAgain = Clock::time_point::max(); // after running out of descriptors
    std::uint64_t m_nextSerial = 1;
    std::unordered_map<int, std::unique_ptr<Connection>> m_connections;
    std::vector<char> m_scratch;
    std::mutex m_mutex;
    std::vector<Message> m_inbox;
    std::vector<Message> m_taken;
    std::thread m_thread;
};
