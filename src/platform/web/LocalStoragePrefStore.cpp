/*
 * Loads the preferences from localStorage once, at construction, and afterwards writes changes
 * back as they are handed to Persist(). Keys lose c_prefix on the way in and get it again on the
 * way out. A value that will not decode is moved under c_setAsidePrefix, which does not begin with
 * c_prefix, so the next start does not read it again.
 */
#include "platform/web/LocalStoragePrefStore.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/PrefValueCodec.h"
#include "platform/web/WebGlue.h"

using nlohmann::json;

namespace
{
// The glue's answer to a write: 1 done, 2 no room (quota), 3 not allowed (storage off), else failed.
PrefWriteError WriteError(int a_code)
{
    return a_code == 2   ? PrefWriteError::eFull
           : a_code == 3 ? PrefWriteError::eDenied
                         : PrefWriteError::eOther;
}
} // namespace

LocalStoragePrefStore::LocalStoragePrefStore()
{
    const json stored = json::parse(TakeJsString(skirmora_store_dump(c_prefix)), nullptr, false);
    // Parsing without exceptions gives a discarded value on bad text, which is no object, so the
    // store then starts empty.
    if (!stored.is_object()) return;
    PrefSetAside aside;
    for (const auto& [key, text] : stored.items())
    {
        std::optional<PrefValue> value =
            text.is_string() ? PrefValueCodec::Decode(text.get<std::string>()) : std::nullopt;
        if (value)
        {
            m_values[key] = *value;
            continue;
        }
        const std::string copy = c_setAsidePrefix + key;
        // The copy is written before the original is removed; if that write fails, && stops here
        // and the damaged value stays where it was.
        const bool moved = text.is_string() &&
                           skirmora_store_set(copy.c_str(), text.get<std::string>().c_str()) == 1 &&
                           skirmora_store_remove((c_prefix + key).c_str()) == 1;
        Log::Warning("Prefs: the stored value of " + key + " is damaged; it reads as absent" +
                     (moved ? ", kept as " + copy : ""));
        aside.keys.push_back(key);
        if (moved) aside.copy += (aside.copy.empty() ? "localStorage " : ", ") + copy;
    }
    // What was just read is what storage holds, so both maps start equal.
    m_stored = m_values;
    if (!aside.keys.empty()) m_setAside = std::move(aside);
}

size_t LocalStoragePrefStore::Persist(const std::vector<PrefChange>& a_changes, PrefWriteError& a_error)
{
    for (size_t i = 0; i < a_changes.size(); ++i)
    {
        const PrefChange& change = a_changes[i];
        const std::string key = c_prefix + change.key;
        if (change.value && !m_keepPrefix.empty() &&
            change.key.compare(0, m_keepPrefix.size(), m_keepPrefix) == 0)
            skirmora_storage_persist(); // the page asks once
        const int code = change.value
                             ? skirmora_store_set(key.c_str(), PrefValueCodec::Encode(*change.value).c_str())
                             : skirmora_store_remove(key.c_str());
        if (code == 1) continue;
        Log::Warning("Prefs: the browser refused to store " + change.key +
                     "; it is kept and tried again with the next change");
        a_error = WriteError(code);
        // The count of changes written from the front: with three changes and the second refused
        // this is 1, and the third is not tried.
        return i;
    }
    return a_changes.size();
}
