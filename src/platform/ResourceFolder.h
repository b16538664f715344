// The packaged resources: every sprite of a named folder, by name. Sprites are PNG files under
// <root>/<folder>/ (subfolders included); a sprite's name is its file name without ".png".
// These are views onto the ResourceLookup of the Services in use (Services::Use).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

class ResourceFolder
{
public:
    // Where the packaged folders live; the start-up sets it once.
    static void SetRoot(const std::string& a_root);
    static const std::string& GetRoot();
    // The names of every sprite in the folder, sorted by name; empty (with a log line) when the
    // folder does not exist.
    static std::vector<std::string> LoadAll(const std::string& a_folder);
    // Every sprite under a_dir (any folder, subfolders included): name -> path relative to a_dir,
    // with '/' between folders. A name found twice keeps the path that sorts first and logs a line
    // for the other, naming a_who. Empty when a_dir is empty or no folder.
    static std::map<std::string, std::string> FindSprites(const std::string& a_dir, const std::string& a_who);

    // Where the files are served rather than on a disk (the browser): their paths relative to the
    // root, '/' between folders, stand for the folder's contents in LoadAll and FindSprites(root).
    static void UseListing(std::vector<std::string> a_relativePaths);
    // Back to reading the folder on disk (the desktop's way; tests).
    static void UseDisk();
};
