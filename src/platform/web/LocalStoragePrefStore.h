// The page's preference store: one localStorage key per preference ("skirmora:" + key), holding the
// value as PrefValueCodec writes it ({"i":3}, as each entry of the desktop's prefs.json). Each Set is one
// storage write, so a tab closed at any moment leaves every key either old or new. The write and
// retry rules are the memory store's, shared with the desktop.
#pragma once

#include <optional>
#include <string>

#include "platform/MemoryPrefStore.h"

class LocalStoragePrefStore : public MemoryPrefStore
{
public:
    static constexpr const char* c_prefix = "skirmora:";
    // Where a value that does not read is moved, so the game can go on without losing it.
    static constexpr const char* c_setAsidePrefix = "skirmora-bad:";

    // Reads every key under the prefix; a damaged value is moved aside, logged and reported once.
    LocalStoragePrefStore();

    // The first write of a key starting with a_prefix (the first save) asks the browser to keep
    // the site's storage; "" asks at no write.
    void AskToKeepOnWriteOf(std::string a_prefix) { m_keepPrefix = std::move(a_prefix); }

protected:
    size_t Persist(const std::vector<PrefChange>& a_changes, PrefWriteError& a_error) override;

private:
    std::string m_keepPrefix;
};
