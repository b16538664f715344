// The service's log: one line per event, with a UTC time stamp. Nothing personal goes in: no
// address, no query. By default each line goes out in its own write; once StartBackground() ran,
// lines are queued and a thread of their own writes them many at a time (every few milliseconds), so request
// threads neither make a system call for their line nor queue on the file's lock in the kernel. Lines are
// never split or dropped: a writer that falls far behind holds the callers back instead.
#pragma once

#include <chrono>
#include <string>

class ServiceLog
{
public:
    static void Write(const std::string& a_line);

    // Lines go to a_fd from a background thread until StopBackground(), which writes what is
    // left first. Not to be called from several threads at once.
    static void StartBackground(int a_fd);
    static void StopBackground();

    // "2026-12-23T15:04:22.123Z": the stamp that starts a line.
    static std::string FormatStamp(std::chrono::system_clock::time_point a_time);
};
