// The program finds its art beside itself in the build tree and in an installed layout (the
// installed program run from another directory is tested by tests/install/check-install).
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/AssetLocation.h"

namespace fs = std::filesystem;

namespace
{
struct LayoutCase
{
    const char* name;
    std::vector<const char*> folders; // made under the test's root
    const char* program;              // relative to the root
    const char* expected;             // relative to the root; "" for none
};

const LayoutCase c_cases[] = {
    {"build tree", {"build/assets/Gui"}, "build/skirmora", "build/assets"},
    {"installed", {"usr/share/skirmora/Gui", "usr/bin"}, "usr/bin/skirmora", "usr/share/skirmora"},
    {"build tree before installed",
     {"p/bin/assets/Gui", "p/share/skirmora/Gui"},
     "p/bin/skirmora",
     "p/bin/assets"},
    {"half-made assets folder passed over",
     {"p/bin/assets", "p/share/skirmora/Gui"},
     "p/bin/skirmora",
     "p/share/skirmora"},
    {"nothing around the program", {"p/bin", "p/share/other/Gui"}, "p/bin/skirmora", ""},
};
} // namespace

TEST(AssetLocationTest, FindsTheAssetsOfEachLayout)
{
    for (const LayoutCase& c : c_cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path root =
            fs::path(testing::TempDir()) / ("skirmora-layout-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* folder : c.folders)
            fs::create_directories(root / folder);
        const std::string found = AssetLocation::FindFor((root / c.program).string());
        EXPECT_EQ(found, *c.expected ? (root / c.expected).string() : std::string());
        fs::remove_all(root);
    }
}
