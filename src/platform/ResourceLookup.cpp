/*
 * Finds PNG sprites either in a stored listing of paths or by walking folders on disk. LoadAll
 * uses the listing whenever one is set; FindSprites uses it only when asked for the root itself,
 * and walks the disk for any other folder. Both sort what they find, so results do not depend on
 * the order in which files turn up.
 */
#include "platform/ResourceLookup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"

namespace
{
// Case counts: "a.PNG" is not a sprite. The length test comes first because on a path shorter than
// four characters the start position would wrap and compare would throw.
bool IsPng(const std::string& a_path)
{
    return a_path.size() > 4 && a_path.compare(a_path.size() - 4, 4, ".png") == 0;
}

// "Characters/heads/h_01.png" -> "h_01".
std::string Stem(const std::string& a_path)
{
    const size_t slash = a_path.rfind('/');
    const std::string file = slash == std::string::npos ? a_path : a_path.substr(slash + 1);
    return file.substr(0, file.size() - 4);
}
} // namespace

void ResourceLookup::UseListing(std::vector<std::string> a_relativePaths)
{
    // Sorted like a directory walk's files, so the same file wins a repeated name either way.
    std::sort(a_relativePaths.begin(), a_relativePaths.end());
    m_listing = std::move(a_relativePaths);
}

// Names are not made unique: a file name present in two subfolders appears twice in the result.
std::vector<std::string> ResourceLookup::LoadAll(const std::string& a_folder) const
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    if (m_listing)
    {
        // The slash keeps folder "head" from matching "heads/h_01.png", while files in deeper
        // subfolders still match.
        const std::string prefix = a_folder + "/";
        for (const std::string& p : *m_listing)
            if (p.compare(0, prefix.size(), prefix) == 0 && IsPng(p)) names.push_back(Stem(p));
        if (names.empty()) Log::Warning("ResourceFolder: no resource folder " + a_folder + " in the listing");
        std::sort(names.begin(), names.end());
        return names;
    }
    const fs::path dir = fs::path(m_root) / a_folder;
    std::error_code ec;
    // With an empty root the path would be relative to the working directory, so that counts as no
    // folder.
    if (m_root.empty() || !fs::is_directory(dir, ec))
    {
        Log::Warning("ResourceFolder: no resource folder " + dir.string());
        return names;
    }
    // The error_code overloads end the walk on a failure instead of throwing; names found up to
    // then are still returned.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    {
        const fs::path& p = it->path();
        if (p.extension() == ".png" && it->is_regular_file(ec)) names.push_back(p.stem().string());
    }
    if (ec) Log::Warning("ResourceFolder: cannot read all of " + dir.string() + ": " + ec.message());
    // Directory order differs between file systems; sorted, every run sees the same list.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> ResourceLookup::FindSprites(const std::string& a_dir,
                                                               const std::string& a_who) const
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> found;
    if (m_listing && !a_dir.empty() && a_dir == m_root)
    {
        // emplace leaves an existing entry alone. With "a/x.png" and "b/x.png" in the sorted
        // listing, x keeps "a/x.png" and the second path is logged.
        for (const std::string& p : *m_listing)
            if (IsPng(p) && !found.emplace(Stem(p), p).second)
                Log::Warning(a_who + ": " + p + " repeats the sprite name " + Stem(p));
        return found;
    }
    std::error_code ec;
    if (a_dir.empty() || !fs::is_directory(a_dir, ec)) return found;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(a_dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".png" && it->is_regular_file(ec)) files.push_back(it->path());
    // Sorted, the same file wins on every file system.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files)
    {
        // generic_string writes '/' between folders on every platform, matching the form of the
        // listing's paths.
        const std::string relative = fs::relative(p, a_dir, ec).generic_string();
        if (!found.emplace(p.stem().string(), relative).second)
            Log::Warning(a_who + ": " + relative + " repeats the sprite name " + p.stem().string());
    }
    return found;
}
