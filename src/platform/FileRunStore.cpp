/*
 * Writes each run record to a file of its own in one directory and keeps two fixed names beside
 * them. Begin must succeed before Append or Finish has any effect; Finish closes the record and
 * may copy it over best.run, which KeepBest fills from memory instead. Both names are prepared as
 * a temporary in the same directory and renamed into place, so a reader meets the old or the new
 * one. Begin and Append share one warned flag, which is never cleared.
 */
#include "platform/FileRunStore.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace fs = std::filesystem;

FileRunStore::FileRunStore(std::string a_dir) : m_dir(std::move(a_dir)) {}

FileRunStore::~FileRunStore() = default;

bool FileRunStore::Begin()
{
    m_file.reset();
    std::error_code ec;
    fs::create_directories(m_dir, ec);
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The number separates records begun within the same second: if "-1.run" exists, the next try
    // is "-2.run". The loop ends at the first file opened, and a failed open ends it too.
    for (int n = 1; n < 1000 && !m_file; ++n)
    {
        const std::string name = std::string(stamp) + "-" + std::to_string(n) + ".run";
        const fs::path path = fs::path(m_dir) / name;
        if (fs::exists(path, ec)) continue;
        m_file.reset(std::fopen(path.c_str(), "wb"));
        if (!m_file) break;
        m_path = path.string();
        // latest.run follows the newest record; a new link replaces the old one in one step.
        const fs::path link = fs::path(m_dir) / "latest.run";
        const fs::path tmp = fs::path(m_dir) / ".latest.run.tmp";
        // create_symlink fails if the name exists, so a leftover temporary has to go first.
        fs::remove(tmp, ec);
        // The target is the bare file name, which resolves inside m_dir, so the link survives
        // moving the directory.
        fs::create_symlink(name, tmp, ec);
        if (!ec) fs::rename(tmp, link, ec);
        if (ec) Log::Warning("Runs: cannot point latest.run at " + name + ": " + ec.message());
    }
    if (!m_file && !m_warned)
    {
        Log::Warning("Runs: cannot write a run record in " + m_dir + "; this campaign is not recorded");
        m_warned = true;
    }
    return m_file != nullptr;
}

bool FileRunStore::Append(const std::string& a_bytes)
{
    if (!m_file) return false;
    // Flushing after each append hands the bytes to the system, so they outlive a crash of the
    // game.
    const bool ok = std::fwrite(a_bytes.data(), 1, a_bytes.size(), m_file.get()) == a_bytes.size() &&
                    std::fflush(m_file.get()) == 0;
    if (!ok && !m_warned)
    {
        Log::Warning("Runs: cannot append to " + m_path);
        m_warned = true;
    }
    return ok;
}

void FileRunStore::Finish(bool a_best)
{
    if (!m_file) return;
    m_file.reset();
    if (!a_best) return;
    std::error_code ec;
    const fs::path best = fs::path(m_dir) / "best.run";
    const fs::path tmp = fs::path(m_dir) / ".best.run.tmp";
    fs::copy_file(m_path, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(tmp, best, ec);
    if (ec) Log::Warning("Runs: cannot keep " + m_path + " as the best run: " + ec.message());
}

bool FileRunStore::KeepBest(const std::string& a_bytes)
{
    std::error_code ec;
    fs::create_directories(m_dir, ec);
    const fs::path best = fs::path(m_dir) / "best.run";
    const fs::path tmp = fs::path(m_dir) / ".best.run.tmp";
    bool ok = false;
    {
        // The inner block closes the stream before the rename. A failed open shows up as a failed
        // write.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        ok = out.write(a_bytes.data(), static_cast<std::streamsize>(a_bytes.size())) && out.flush();
    }
    if (ok) fs::rename(tmp, best, ec);
    if (!ok || ec)
    {
        fs::remove(tmp, ec);
        Log::Warning("Runs: cannot write the imported best run to " + best.string());
        return false;
    }
    return true;
}

std::optional<std::string> FileRunStore::ReadFile(const std::string& a_path)
{
    std::ifstream in(a_path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file gives an empty string, not nullopt, which is kept for a failed open.
    bytes << in.rdbuf();
    return bytes.str();
}

std::optional<std::string> FileRunStore::ReadLatest() const
{
    return ReadFile((fs::path(m_dir) / "latest.run").string());
}

std::optional<std::string> FileRunStore::ReadBest() const
{
    return ReadFile((fs::path(m_dir) / "best.run").string());
}
