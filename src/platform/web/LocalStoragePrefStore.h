// The page's preference store: one localStorage key per preference ("skirmora:" + key), holding a
// typed JSON value ({"i": 3}, {"f": 0.5} or {"s": "..."}, as in the desktop's prefs.json). Each Set is one
// storage write, so a tab closed at any moment leaves every key either old or new.
#pragma once

#include <optional>

#include "platform/PrefStore.h"

class LocalStoragePrefStore : public PrefStore
{
public:
    static constexpr const char* c_prefix = "skirmora:";

    // Reads every key under the prefix; a damaged value is logged and left out.
    LocalStoragePrefStore();

    bool SetInt(const std::string& a_key, int a_value) override { return Put(a_key, a_value); }
    bool SetFloat(const std::string& a_key, float a_value) override { return Put(a_key, a_value); }
    bool SetString(const std::string& a_key, const std::string& a_value) override
    {
        return Put(a_key, a_value);
    }

    int GetInt(const std::string& a_key, int a_default = 0) const override;
    float GetFloat(const std::string& a_key, float a_default = 0) const override;
    std::string GetString(const std::string& a_key, const std::string& a_default = "") const override;

    bool HasKey(const std::string& a_key) const override { return m_values.count(a_key) != 0; }
    bool DeleteKey(const std::string& a_key) override;
    std::map<std::string, PrefValue> All() const override { return m_values; }

    // The stored text of a value, and back; none for text that is not one.
    static std::string Encode(const PrefValue& a_value);
    static std::optional<PrefValue> Decode(const std::string& a_text);

    // The first write of a key starting with a_prefix (the first save) asks the browser to keep
    // the site's storage; "" asks at no write.
    void AskToKeepOnWriteOf(std::string a_prefix) { m_keepPrefix = std::move(a_prefix); }

private:
    bool Put(const std::string& a_key, PrefValue a_value);

    std::map<std::string, PrefValue> m_values;
    std::string m_keepPrefix;
};
