/*
 * Writes each line to standard error, the file or both under one mutex, so lines from several
 * threads do not mix.
 */
#include "platform/LogSink.h"

void LogSink::Write(const char* a_prefix, const std::string& a_line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_toStderr) std::fprintf(stderr, "%s%s\n", a_prefix, a_line.c_str());
    if (m_file)
    {
        std::fprintf(m_file.get(), "%s%s\n", a_prefix, a_line.c_str());
        // Flushed per line so a crash loses none already written.
        std::fflush(m_file.get());
    }
}

bool LogSink::OpenFile(const std::string& a_path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A failed open also closes the previous file.
    m_file.reset(std::fopen(a_path.c_str(), "a"));
    return m_file != nullptr;
}

void LogSink::CloseFile()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_file.reset();
}

void LogSink::SetStderr(bool a_on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_toStderr = a_on;
}
