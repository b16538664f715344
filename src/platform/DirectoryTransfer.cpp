/*
 * Writes offered files into one directory and queues what is read for the caller to collect.
 * OfferFile works at once and puts the final path or the reason for failure in a_where.
 * RequestFile chooses a file and passes it to ReceivePath, which appends a result to m_arrived,
 * and TakeFile hands the results out oldest first. A failed search or read is queued as well, with
 * its reason in m_error, so a caller that polls TakeFile gets an answer either way.
 */
#include "platform/DirectoryTransfer.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Log.h"

namespace fs = std::filesystem;

DirectoryTransfer::DirectoryTransfer(std::string a_dir, std::function<bool(const std::string&)> a_isWanted)
    : m_dir(std::move(a_dir)), m_isWanted(std::move(a_isWanted))
{
}

bool DirectoryTransfer::OfferFile(const std::string& a_name, const std::string& a_contents,
                                  std::string& a_where)
{
    // The name is the game's own, but never let it climb out of the data directory.
    if (a_name.empty() || a_name.find('/') != std::string::npos || a_name.find('\\') != std::string::npos ||
        a_name[0] == '.')
    {
        a_where = "not a plain file name: " + a_name;
        return false;
    }
    const fs::path target = fs::path(m_dir) / a_name;
    const fs::path temp = fs::path(m_dir) / (a_name + ".part");
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << a_contents;
        // Flushing before the test brings errors of still buffered data to light here; the
        // destructor would swallow them.
        out.flush();
        if (!out)
        {
            a_where = "cannot write " + temp.string();
            Log::Warning("DirectoryTransfer: " + a_where);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec)
    {
        fs::remove(temp, ec);
        a_where = "cannot write " + target.string();
        Log::Warning("DirectoryTransfer: " + a_where);
        return false;
    }
    a_where = target.string();
    Log::Info("DirectoryTransfer: wrote " + a_where);
    return true;
}

void DirectoryTransfer::RequestFile()
{
    // The newest wanted file by name: export names carry their time and sort by it.
    std::error_code ec;
    fs::path best;
    for (fs::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        // Without an m_isWanted no file qualifies. Names compare character by character, so of two
        // with the same prefix, 20260305-090700 beats 20260304-235959.
        if (it->is_regular_file(ec) && m_isWanted && m_isWanted(name) &&
            (best.empty() || name > best.filename().string()))
            best = it->path();
    }
    if (best.empty())
    {
        m_arrived.push_back({m_dir, "", "no export file in " + m_dir});
        return;
    }
    ReceivePath(best.string());
}

void DirectoryTransfer::ReceivePath(const std::string& a_path)
{
    ReceivedFile file;
    file.m_name = a_path;
    std::error_code ec;
    // The size is checked before any reading, so an oversized file is not loaded; one of exactly
    // c_maxRead bytes still passes.
    const auto size = fs::file_size(a_path, ec);
    if (ec)
        file.m_error = "cannot read " + a_path;
    else if (size > c_maxRead)
        file.m_error = "too large to be an export: " + a_path;
    else
    {
        std::ifstream in(a_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // An empty file sets failbit on text, not on in, so it arrives as empty contents and not
        // as an error.
        if (!in && !in.eof())
            file.m_error = "cannot read " + a_path;
        else
            file.m_contents = text.str();
    }
    if (!file.m_error.empty()) Log::Warning("DirectoryTransfer: " + file.m_error);
    m_arrived.push_back(std::move(file));
}

std::optional<ReceivedFile> DirectoryTransfer::TakeFile()
{
    if (m_arrived.empty()) return std::nullopt;
    ReceivedFile f = std::move(m_arrived.front());
    m_arrived.pop_front();
    return f;
}

std::optional<std::string> DirectoryTransfer::TakeClipboardText()
{
    if (!m_clipboardAsked) return std::nullopt;
    // One request gives one answer, an empty string included; later polls get nullopt until the
    // next request.
    m_clipboardAsked = false;
    return m_clipboard;
}
