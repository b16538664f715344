/*
 * Sends each message to the current sink and then to the listeners. Sink, listeners and id counter
 * sit in one state behind one mutex, which is held only to read or change them, never during
 * output or a callback.
 */
#include "platform/Log.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/LogSink.h"

namespace
{
struct LogState
{
    std::mutex mutex;
    std::shared_ptr<LogSink> sink = std::make_shared<LogSink>();
    int nextId = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
};

// Built on first use, so logging works even from another file's static initialisers.
LogState& State()
{
    static LogState s;
    return s;
}

const char* Prefix(LogLevel a_level)
{
    switch (a_level)
    {
    case LogLevel::eWarning:
        return "warning: ";
    case LogLevel::eError:
        return "error: ";
    default:
        return "";
    }
}
} // namespace

void Log::Write(LogLevel a_level, const std::string& a_line)
{
    // One message is one line: embedded line breaks would split it in the file.
    std::string line = a_line;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';

    // Copies taken under the lock let a listener log or unsubscribe without deadlock, and keep the
    // sink alive if UseSink swaps it meanwhile. A listener removed during a write may still get
    // that line.
    std::shared_ptr<LogSink> sink;
    std::vector<std::pair<int, Listener>> listeners;
    {
        LogState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        sink = s.sink;
        listeners = s.listeners;
    }
    sink->Write(Prefix(a_level), line);
    for (auto& [id, listener] : listeners)
        listener(a_level, line);
}

void Log::UseSink(std::shared_ptr<LogSink> a_sink)
{
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = a_sink ? std::move(a_sink) : std::make_shared<LogSink>();
}

std::shared_ptr<LogSink> Log::GetSink()
{
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.sink;
}

bool Log::OpenFile(const std::string& a_path)
{
    return GetSink()->OpenFile(a_path);
}

void Log::CloseFile()
{
    GetSink()->CloseFile();
}

void Log::SetStderr(bool a_on)
{
    GetSink()->SetStderr(a_on);
}

int Log::Subscribe(Listener a_listener)
{
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids only count up, so an old id cannot remove a later listener.
    const int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(a_listener));
    return id;
}

void Log::Unsubscribe(int a_id)
{
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.listeners, [a_id](const auto& p) { return p.first == a_id; });
}
