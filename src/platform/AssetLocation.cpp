#include "platform/AssetLocation.h"

#include <filesystem>
#include <system_error>

#include "platform/Log.h"

// The installed data folder as seen from the program's folder; the install rules pass theirs.
#ifndef SKIRMORA_ASSETS_FROM_PROGRAM
#define SKIRMORA_ASSETS_FROM_PROGRAM "../share/skirmora"
#endif

namespace
{
// Tried in this order: the build tree's, then the installed layout's.
constexpr const char* c_layouts[] = {"assets", SKIRMORA_ASSETS_FROM_PROGRAM};
// A folder every complete asset tree has; an empty or half-made folder does not count.
constexpr const char* c_marker = "Gui";
} // namespace

std::string AssetLocation::Find()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
    {
        Log::Warning("AssetLocation: cannot tell where the program is: " + ec.message());
        return "";
    }
    return FindFor(self.string());
}

std::string AssetLocation::FindFor(const std::string& a_program)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(a_program).parent_path();
    std::error_code ec;
    for (const char* layout : c_layouts)
    {
        const fs::path dir = (folder / layout).lexically_normal();
        if (fs::is_directory(dir / c_marker, ec)) return dir.string();
    }
    Log::Warning("AssetLocation: no assets beside " + a_program + " (looked in " + c_layouts[0] + " and " +
                 c_layouts[1] + " there); the game shows no art and plays no sound");
    return "";
}
