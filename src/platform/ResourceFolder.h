// The packaged resources: every sprite of a named folder, by name. Sprites are PNG files under
// <root>/<folder>/ (subfolders included); a sprite's name is its file name without ".png".
#pragma once

#include <string>
#include <vector>

class ResourceFolder
{
public:
    // Where the packaged folders live; the program sets it once at start.
    static void SetRoot(const std::string& a_root);
    static const std::string& GetRoot();
    // The names of every sprite in the folder, sorted by name; empty (with a log line) when the
    // folder does not exist.
    static std::vector<std::string> LoadAll(const std::string& a_folder);
};
