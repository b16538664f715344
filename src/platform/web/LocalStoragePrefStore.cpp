#include "platform/web/LocalStoragePrefStore.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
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
    if (!stored.is_object()) return;
    PrefSetAside aside;
    for (const auto& [key, text] : stored.items())
    {
        std::optional<PrefValue> value = text.is_string() ? Decode(text.get<std::string>()) : std::nullopt;
        if (value)
        {
            m_values[key] = *value;
            continue;
        }
        const std::string copy = c_setAsidePrefix + key;
        const bool moved = text.is_string() &&
                           skirmora_store_set(copy.c_str(), text.get<std::string>().c_str()) == 1 &&
                           skirmora_store_remove((c_prefix + key).c_str()) == 1;
        Log::Warning("Prefs: the stored value of " + key + " is damaged; it reads as absent" +
                     (moved ? ", kept as " + copy : ""));
        aside.keys.push_back(key);
        if (moved) aside.copy += (aside.copy.empty() ? "localStorage " : ", ") + copy;
    }
    m_stored = m_values;
    if (!aside.keys.empty()) m_setAside = std::move(aside);
}

std::string LocalStoragePrefStore::Encode(const PrefValue& a_value)
{
    json j;
    if (const int* i = std::get_if<int>(&a_value))
        j["i"] = *i;
    else if (const float* f = std::get_if<float>(&a_value))
        j["f"] = *f; // a float widens to double exactly, and narrows back to the same float
    else
        j["s"] = std::get<std::string>(a_value);
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<PrefValue> LocalStoragePrefStore::Decode(const std::string& a_text)
{
    const json j = json::parse(a_text, nullptr, false);
    if (!j.is_object() || j.size() != 1) return std::nullopt;
    if (auto it = j.find("i"); it != j.end() && it->is_number_integer())
    {
        const auto v = it->get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return PrefValue(static_cast<int>(v));
    }
    if (auto it = j.find("f"); it != j.end() && it->is_number())
        return PrefValue(static_cast<float>(it->get<double>()));
    if (auto it = j.find("s"); it != j.end() && it->is_string()) return PrefValue(it->get<std::string>());
    return std::nullopt;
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
        const int code = change.value ? skirmora_store_set(key.c_str(), Encode(*change.value).c_str())
                                      : skirmora_store_remove(key.c_str());
        if (code == 1) continue;
        Log::Warning("Prefs: the browser refused to store " + change.key +
                     "; it is kept and tried again with the next change");
        a_error = WriteError(code);
        return i;
    }
    return a_changes.size();
}
