// Where log lines end up: standard error and, once opened, a log file. Each Services value has its
// own; Log writes to the one in use.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

class LogSink
{
public:
    LogSink() = default;
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;

    // a_line is one line without its break; a_prefix says the level ("warning: ").
    void Write(const char* a_prefix, const std::string& a_line);
    // Appends to this file from now on (created when missing); false when it cannot be opened.
    bool OpenFile(const std::string& a_path);
    void CloseFile();
    void SetStderr(bool a_on);

private:
    struct FileCloser
    {
        void operator()(FILE* a_file) const { std::fclose(a_file); }
    };
    std::mutex m_mutex; // lines may come from transfer threads
    std::unique_ptr<FILE, FileCloser> m_file;
    bool m_toStderr = true;
};
