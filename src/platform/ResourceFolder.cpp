#include "platform/ResourceFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"

namespace
{
std::string& Root()
{
    static std::string s_root;
    return s_root;
}
} // namespace

void ResourceFolder::SetRoot(const std::string& a_root)
{
    Root() = a_root;
}

const std::string& ResourceFolder::GetRoot()
{
    return Root();
}

std::vector<std::string> ResourceFolder::LoadAll(const std::string& a_folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    const fs::path dir = fs::path(Root()) / a_folder;
    std::error_code ec;
    if (Root().empty() || !fs::is_directory(dir, ec))
    {
        Log::Warning("ResourceFolder: no resource folder " + dir.string());
        return names;
    }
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

std::map<std::string, std::string> ResourceFolder::FindSprites(const std::string& a_dir,
                                                               const std::string& a_who)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> found;
    std::error_code ec;
    if (a_dir.empty() || !fs::is_directory(a_dir, ec)) return found;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(a_dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".png" && it->is_regular_file(ec)) files.push_back(it->path());
    // Sorted, the same file wins on every file system.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files)
    {
        const std::string relative = fs::relative(p, a_dir, ec).generic_string();
        if (!found.emplace(p.stem().string(), relative).second)
            Log::Warning(a_who + ": " + relative + " repeats the sprite name " + p.stem().string());
    }
    return found;
}
