// The log: one line per message, to the sink in use (standard error and a log file), plus the
// log-message event.
#pragma once

#include <functional>
#include <memory>
#include <string>

class LogSink;

enum class LogLevel
{
    eInfo,
    eWarning,
    eError
};

class Log
{
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;

    static void Info(const std::string& a_line) { Write(LogLevel::eInfo, a_line); }
    static void Warning(const std::string& a_line) { Write(LogLevel::eWarning, a_line); }
    static void Error(const std::string& a_line) { Write(LogLevel::eError, a_line); }
    static void Write(LogLevel a_level, const std::string& a_line);

    // Lines go to a_sink from now on (Services::Use hands over the one it carries); a fresh sink
    // when null.
    static void UseSink(std::shared_ptr<LogSink> a_sink);
    static std::shared_ptr<LogSink> GetSink();
    // The sink in use: LogSink::OpenFile, CloseFile and SetStderr on it.
    static bool OpenFile(const std::string& a_path);
    static void CloseFile();
    static void SetStderr(bool a_on);

    // The log-message event; listeners are called on the writing thread, in order of subscription.
    static int Subscribe(Listener a_listener);
    static void Unsubscribe(int a_id);
};
