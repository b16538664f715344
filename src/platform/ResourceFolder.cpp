/*
 * Forwards each call to the ResourceLookup held by the Services in use, fetched anew every time,
 * so switching Services switches root and listing together. No state is kept here: the reference
 * from GetRoot points into that lookup and shows a later SetRoot.
 */
#include "platform/ResourceFolder.h"

#include "platform/ResourceLookup.h"
#include "platform/Services.h"

namespace
{
ResourceLookup& InUse()
{
    return *Services::InUse().resources;
}
} // namespace

void ResourceFolder::UseListing(std::vector<std::string> a_relativePaths)
{
    InUse().UseListing(std::move(a_relativePaths));
}

void ResourceFolder::UseDisk()
{
    InUse().UseDisk();
}

void ResourceFolder::SetRoot(const std::string& a_root)
{
    InUse().SetRoot(a_root);
}

const std::string& ResourceFolder::GetRoot()
{
    return InUse().GetRoot();
}

std::vector<std::string> ResourceFolder::LoadAll(const std::string& a_folder)
{
    return InUse().LoadAll(a_folder);
}

std::map<std::string, std::string> ResourceFolder::FindSprites(const std::string& a_dir,
                                                               const std::string& a_who)
{
    return InUse().FindSprites(a_dir, a_who);
}
