// Where the packaged resources are found: a root folder on disk, or a listing of the files served
// beside a page (the browser). Each Services value carries one; ResourceFolder reads the one in use.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ResourceLookup
{
public:
    ResourceLookup() = default;
    explicit ResourceLookup(std::string a_root) : m_root(std::move(a_root)) {}

    void SetRoot(const std::string& a_root) { m_root = a_root; }
    const std::string& GetRoot() const { return m_root; }
    // Paths relative to the root, '/' between folders, stand for the folders' contents.
    void UseListing(std::vector<std::string> a_relativePaths);
    // Back to reading the folder on disk.
    void UseDisk() { m_listing.reset(); }

    // See ResourceFolder::LoadAll and ResourceFolder::FindSprites.
    std::vector<std::string> LoadAll(const std::string& a_folder) const;
    std::map<std::string, std::string> FindSprites(const std::string& a_dir, const std::string& a_who) const;

private:
    std::string m_root;
    std::optional<std::vector<std::string>> m_listing;
};
