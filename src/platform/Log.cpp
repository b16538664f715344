#include "platform/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
struct LogState
{
    std::mutex mutex;
    FILE* file = nullptr;
    bool toStderr = true;
    int nextId = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
};

LogState& State()
{
    static LogState s;
    return s;
}

const char* Prefix(LogLevel a_level)
{
    switch (a_level)
    {
    case LogLevel::eWarning: return "warning: ";
    case LogLevel::eError: return "error: ";
    default: return "";
    }
}
} // namespace

void Log::Write(LogLevel a_level, const std::string& a_line)
{
    // One message is one line: embedded line breaks would split it in the file.
    std::string line = a_line;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';

    std::vector<std::pair<int, Listener>> listeners;
    {
        LogState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.toStderr) std::fprintf(stderr, "%s%s\n", Prefix(a_level), line.c_str());
        if (s.file)
        {
            std::fprintf(s.file, "%s%s\n", Prefix(a_level), line.c_str());
            std::fflush(s.file);
        }
        listeners = s.listeners;
    }
    for (auto& [id, listener] : listeners) listener(a_level, line);
}

bool Log::OpenFile(const std::string& a_path)
{
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(a_path.c_str(), "a");
    return s.file != nullptr;
}

void Log::CloseFile()
{
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetStderr(bool a_on)
{
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStderr = a_on;
}

int Log::Subscribe(Listener a_listener)
{
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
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
