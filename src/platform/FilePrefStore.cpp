#include "platform/FilePrefStore.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Log.h"
#include "platform/PrefValueCodec.h"

namespace
{
std::string DirOf(const std::string& a_path)
{
    const size_t slash = a_path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : a_path.substr(0, slash);
}

std::string NameOf(const std::string& a_path)
{
    return a_path.substr(a_path.rfind('/') + 1);
}

// The kind of a write's failure, for the player: no room, or not allowed.
PrefWriteError ErrorKind(int a_errno)
{
    switch (a_errno)
    {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return PrefWriteError::eFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return PrefWriteError::eDenied;
    default:
        return PrefWriteError::eOther;
    }
}

std::string Join(const std::vector<std::string>& a_keys)
{
    std::string text;
    for (const std::string& key : a_keys)
        text += (text.empty() ? "" : ", ") + key;
    return text;
}

bool WriteAll(int a_fd, const std::string& a_text)
{
    for (size_t done = 0; done < a_text.size();)
    {
        const ssize_t n = write(a_fd, a_text.data() + done, a_text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int a_fd, std::string& a_text)
{
    char buffer[16384];
    for (;;)
    {
        const ssize_t n = read(a_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        a_text.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace

FilePrefStore::FilePrefStore(std::string a_path) : m_path(std::move(a_path)) {}

bool FilePrefStore::Load()
{
    m_loaded = true;
    m_values.clear();
    m_stored.clear();
    m_writeError = PrefWriteError::eNone;
    m_setAside.reset();
    // A crash between writing the temporary and renaming it leaves it behind; the file itself is whole.
    unlink(TempPath(m_path).c_str());

    // Non-blocking, so a pipe in the file's place cannot hang the start.
    const int fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return true;
    std::string why, text;
    struct stat st = {};
    if (fd < 0 || fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "not a file";
    else if (!ReadAll(fd, text))
        why = std::strerror(errno);
    if (fd >= 0) close(fd);

    std::vector<std::string> badKeys;
    if (why.empty() && PrefValueCodec::DecodeStore(text, m_values, badKeys))
    {
        m_stored = m_values;
        if (badKeys.empty()) return true;
        // Every entry that reads stays, written anew at once so that no crash can lose it.
        const std::string what = std::to_string(badKeys.size()) +
                                 (badKeys.size() == 1 ? " entry" : " entries") + " unreadable (" +
                                 Join(badKeys) + ")";
        if (SetAside(what, badKeys)) Sync();
        return false;
    }

    m_values.clear();
    SetAside(why.empty() ? "not a store file" : why, {});
    return false;
}

size_t FilePrefStore::Persist(const std::vector<PrefChange>& a_changes, PrefWriteError& a_error)
{
    assert(m_loaded &&
           "FilePrefStore: call Load() first, or this change replaces the file with a near-empty store");
    // One file holds every value: writing it makes all of them durable at once, or none.
    const std::string text = PrefValueCodec::EncodeStore(m_values);
    const std::string temp = TempPath(m_path);

    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && WriteAll(fd, text) && fsync(fd) == 0;
    int error = errno;
    if (fd >= 0 && close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), m_path.c_str()) != 0)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
    {
        unlink(temp.c_str());
        Log::Warning("Prefs: could not save " + NameOf(m_path) +
                     ", old contents kept: " + std::strerror(error));
        a_error = ErrorKind(error);
        return 0;
    }

    // Makes the rename itself durable. The new contents are in place already, so a file system
    // that cannot sync a directory is no reason to report failure.
    const int dir = open(DirOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
    return a_changes.size();
}

bool FilePrefStore::SetAside(const std::string& a_why, std::vector<std::string> a_keys)
{
    const bool keepFile = !a_keys.empty();
    const std::string base = m_path + ".bad-" + DateTime::FileStamp(DateTime::Now());
    std::string target = base;
    struct stat st = {};
    for (int n = 2; lstat(target.c_str(), &st) == 0; ++n)
        target = base + "-" + std::to_string(n);
    // With entries to keep, a second name for the old file leaves it in place until the kept
    // entries replace it, so a crash in between loses nothing; a file system without links moves it.
    const bool moved = (keepFile && !m_values.empty() && link(m_path.c_str(), target.c_str()) == 0) ||
                       std::rename(m_path.c_str(), target.c_str()) == 0;
    if (!moved)
    {
        Log::Warning("Prefs: store unreadable (" + a_why + ") and not set aside (" + std::strerror(errno) +
                     "), going on with " + (keepFile ? "what reads" : "defaults"));
        return false;
    }
    // What is in place now is the damaged file or nothing: none of the values is durable.
    m_stored.clear();
    m_setAside = PrefSetAside{!keepFile, std::move(a_keys), target};
    if (keepFile)
        Log::Warning("Prefs: " + a_why + ", store set aside as " + NameOf(target) +
                     ", the other entries kept");
    else
        Log::Warning("Prefs: store unreadable, set aside as " + NameOf(target) + " (" + a_why + ")");
    return true;
}
