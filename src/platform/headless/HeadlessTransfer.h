// Files and clipboard in memory: an offered file is kept, a requested one is whatever a test put
// ready, and the clipboard is a string.
#pragma once

#include <deque>
#include <map>

#include "platform/FileTransfer.h"

class HeadlessTransfer : public FileTransfer
{
public:
    bool OfferFile(const std::string& a_name, const std::string& a_contents, std::string& a_where) override
    {
        m_offered[a_name] = a_contents;
        m_lastOffered = a_name;
        a_where = a_name;
        return true;
    }
    void RequestFile() override
    {
        ++m_requests;
        if (m_ready)
        {
            m_arrived.push_back(*m_ready);
            m_ready.reset();
        }
    }
    std::optional<ReceivedFile> TakeFile() override
    {
        if (m_arrived.empty()) return std::nullopt;
        ReceivedFile f = m_arrived.front();
        m_arrived.pop_front();
        return f;
    }
    void SetClipboardText(const std::string& a_text) override { m_clipboard = a_text; }
    void RequestClipboardText() override { m_clipboardAsked = true; }
    std::optional<std::string> TakeClipboardText() override
    {
        if (!m_clipboardAsked) return std::nullopt;
        m_clipboardAsked = false;
        return m_clipboard;
    }

    // For tests: the file the next RequestFile answers with, and a file dropped now.
    void PutReady(ReceivedFile a_file) { m_ready = std::move(a_file); }
    void Drop(ReceivedFile a_file) { m_arrived.push_back(std::move(a_file)); }
    const std::map<std::string, std::string>& GetOffered() const { return m_offered; }
    const std::string& GetLastOffered() const { return m_lastOffered; }
    const std::string& GetClipboard() const { return m_clipboard; }
    int GetRequests() const { return m_requests; }

private:
    std::map<std::string, std::string> m_offered;
    std::string m_lastOffered;
    std::optional<ReceivedFile> m_ready;
    std::deque<ReceivedFile> m_arrived;
    std::string m_clipboard;
    bool m_clipboardAsked = false;
    int m_requests = 0;
};
