// The game's preference store: one JSON file in the data directory, in PrefValueCodec's format. Every change
// replaces the whole file atomically, so a crash or power cut leaves either the old or the new contents.
#pragma once

#include <string>
#include <vector>

#include "platform/MemoryPrefStore.h"

class FilePrefStore : public MemoryPrefStore
{
public:
    explicit FilePrefStore(std::string a_path);

    // Reads the file and removes a temporary left by a crashed run. A missing file is an empty
    // store. A damaged or unreadable one is set aside as a_path + ".bad-yyyyMMdd-HHmmss", logged
    // and reported once by TakeSetAside; false then. When only some entries do not read, the others
    // are kept and written back at once; otherwise the store starts empty. Call once before the
    // first change.
    bool Load();
    const std::string& GetPath() const { return m_path; }
    // The temporary every write of a_path goes through; a crash can leave it behind.
    static std::string TempPath(const std::string& a_path) { return a_path + ".tmp"; }

protected:
    size_t Persist(const std::vector<PrefChange>& a_changes, PrefWriteError& a_error) override;

private:
    // Puts the damaged file aside (a_keys: the entries that did not read, none for the whole
    // file) and logs it; false when it could not.
    bool SetAside(const std::string& a_why, std::vector<std::string> a_keys);

    std::string m_path;
    bool m_loaded = false;
};
