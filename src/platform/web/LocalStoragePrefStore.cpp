#include "platform/web/LocalStoragePrefStore.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/web/WebGlue.h"

using nlohmann::json;

LocalStoragePrefStore::LocalStoragePrefStore()
{
    const json stored = json::parse(TakeJsString(skirmora_store_dump(c_prefix)), nullptr, false);
    if (!stored.is_object()) return;
    for (const auto& [key, text] : stored.items())
    {
        std::optional<PrefValue> value = text.is_string() ? Decode(text.get<std::string>()) : std::nullopt;
        if (value)
            m_values[key] = *value;
        else
            Log::Warning("Prefs: the stored value of " + key + " is damaged; it reads as absent");
    }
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

int LocalStoragePrefStore::GetInt(const std::string& a_key, int a_default) const
{
    auto it = m_values.find(a_key);
    const int* v = it == m_values.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : a_default;
}

float LocalStoragePrefStore::GetFloat(const std::string& a_key, float a_default) const
{
    auto it = m_values.find(a_key);
    const float* v = it == m_values.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : a_default;
}

std::string LocalStoragePrefStore::GetString(const std::string& a_key, const std::string& a_default) const
{
    auto it = m_values.find(a_key);
    const std::string* v = it == m_values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : a_default;
}

bool LocalStoragePrefStore::Put(const std::string& a_key, PrefValue a_value)
{
    const std::string text = Encode(a_value);
    m_values[a_key] = std::move(a_value);
    if (!m_keepPrefix.empty() && a_key.compare(0, m_keepPrefix.size(), m_keepPrefix) == 0)
        skirmora_storage_persist(); // the page asks once
    if (skirmora_store_set((c_prefix + a_key).c_str(), text.c_str())) return true;
    Log::Warning("Prefs: the browser refused to store " + a_key + "; it is kept for this visit only");
    return false;
}

bool LocalStoragePrefStore::DeleteKey(const std::string& a_key)
{
    m_values.erase(a_key);
    return skirmora_store_remove((c_prefix + a_key).c_str()) != 0;
}
