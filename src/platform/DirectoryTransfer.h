// Files in the data directory: an offered file is written there (a temporary name renamed into
// place, so a crash leaves no half file), a requested one is the newest export found there, and a
// path handed in (a dropped file) is read as it is. The clipboard here is the program's own;
// SdlTransfer puts the system's in its place.
#pragma once

#include <deque>
#include <functional>

#include "platform/FileTransfer.h"

class DirectoryTransfer : public FileTransfer
{
public:
    // a_isWanted tells a requested file by its name (without the folder).
    DirectoryTransfer(std::string a_dir, std::function<bool(const std::string&)> a_isWanted);

    bool OfferFile(const std::string& a_name, const std::string& a_contents, std::string& a_where) override;
    void RequestFile() override;
    std::optional<ReceivedFile> TakeFile() override;
    void SetClipboardText(const std::string& a_text) override { m_clipboard = a_text; }
    void RequestClipboardText() override { m_clipboardAsked = true; }
    std::optional<std::string> TakeClipboardText() override;

    // Reads the file at a_path and hands it to the next TakeFile (a dropped file, a path given).
    void ReceivePath(const std::string& a_path);
    static constexpr std::size_t c_maxRead = 16 * 1024 * 1024; // a bigger file is no export

protected:
    std::string m_clipboard;
    bool m_clipboardAsked = false;

private:
    std::string m_dir;
    std::function<bool(const std::string&)> m_isWanted;
    std::deque<ReceivedFile> m_arrived;
};
