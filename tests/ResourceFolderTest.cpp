// The resource folder read from a listing of served files finds what the same files on disk give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ResourceFolder.h"
#include "support/FreshGame.h"

namespace fs = std::filesystem;

TEST(ResourceFolderTest, AListingOfServedFilesReadsLikeTheFolderOnDisk)
{
    // Deliberately unsorted, with files at several depths, one that is no picture and one sprite
    // name used twice, so that order, depth, filter and repeats are all compared.
    const std::vector<std::string> files = {"Characters/heads/h_02.png", "Characters/bodies/b_01.png",
                                            "Characters/notes.txt",      "Gui/gui_button.png",
                                            "Gui/old/gui_button.png",    "Characters/h_01.png"};
    const fs::path dir = fs::path(testing::TempDir()) / ("skirmora-resources-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const std::string& f : files)
    {
        fs::create_directories((dir / f).parent_path());
        // A bare newline will do as content, since only names and paths matter here.
        std::ofstream(dir / f).put('\n');
    }
    FreshGame fresh;
    ResourceFolder::SetRoot(dir.string());
    // Both disk results have to be taken before UseListing changes where the folder is read from.
    const std::vector<std::string> onDisk = ResourceFolder::LoadAll("Characters");
    const auto spritesOnDisk = ResourceFolder::FindSprites(dir.string(), "test");

    ResourceFolder::UseListing(files);
    EXPECT_EQ(ResourceFolder::LoadAll("Characters"), onDisk);
    EXPECT_EQ(ResourceFolder::FindSprites(dir.string(), "test"), spritesOnDisk);
    // Fixed expectations as well: two sources that both found nothing would also agree with each
    // other.
    EXPECT_EQ(onDisk, (std::vector<std::string>{"b_01", "h_01", "h_02"}));
    EXPECT_EQ(spritesOnDisk.at("gui_button"), "Gui/gui_button.png"); // the path that sorts first wins

    // Switching back must happen before the files are removed, for the next check reads them from
    // disk again.
    ResourceFolder::UseDisk();
    EXPECT_EQ(ResourceFolder::LoadAll("Characters"), onDisk);
    fs::remove_all(dir);
}
