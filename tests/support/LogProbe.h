// Hears every log line written while it lives, for tests that check what the game said.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Log.h"

class LogProbe
{
public:
    LogProbe()
        : m_id(Log::Subscribe([this](LogLevel, const std::string& a_line) { m_lines.push_back(a_line); }))
    {
    }
    ~LogProbe() { Log::Unsubscribe(m_id); }
    LogProbe(const LogProbe&) = delete;
    LogProbe& operator=(const LogProbe&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    // Whether a line reads exactly a_line.
    bool Contains(const std::string& a_line) const
    {
        for (const std::string& l : m_lines)
            if (l == a_line) return true;
        return false;
    }
    // The lines that have a_part in them.
    std::size_t Count(const std::string& a_part) const
    {
        std::size_t n = 0;
        for (const std::string& l : m_lines)
            n += l.find(a_part) != std::string::npos;
        return n;
    }
    void Clear() { m_lines.clear(); }

private:
    int m_id;
    std::vector<std::string> m_lines;
};
