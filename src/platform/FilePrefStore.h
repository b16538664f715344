// The game's preference store: one JSON file in the data directory. Every change replaces the
// whole file atomically, so a crash or power cut leaves either the old or the new contents.
#pragma once

#include <string>

#include "platform/MemoryPrefStore.h"

class FilePrefStore : public MemoryPrefStore
{
public:
    explicit FilePrefStore(std::string a_path);

    // Reads the file and removes a temporary left by a crashed run. A missing file is an empty
    // store. A damaged or unreadable one is renamed to a_path + ".bad-yyyyMMdd-HHmmss", logged,
    // and the store starts empty; false then. Call once before the first change.
    bool Load();
    const std::string& GetPath() const { return m_path; }
    // The temporary every write of a_path goes through; a crash can leave it behind.
    static std::string TempPath(const std::string& a_path) { return a_path + ".tmp"; }

protected:
    bool Persist() override;

private:
    // The values in a_text; false when a_text is not a store file.
    bool Parse(const std::string& a_text);
    std::string Serialise() const;
    void SetAside(const std::string& a_why);

    std::string m_path;
    bool m_loaded = false;
};
