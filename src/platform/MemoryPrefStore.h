// Preference store held in memory only: the tests' store, and the base of the file store.
#pragma once

#include "platform/PrefStore.h"

class MemoryPrefStore : public PrefStore
{
public:
    bool SetInt(const std::string& a_key, int a_value) override { return Put(a_key, a_value); }
    bool SetFloat(const std::string& a_key, float a_value) override { return Put(a_key, a_value); }
    bool SetString(const std::string& a_key, const std::string& a_value) override { return Put(a_key, a_value); }

    int GetInt(const std::string& a_key, int a_default = 0) const override;
    float GetFloat(const std::string& a_key, float a_default = 0) const override;
    std::string GetString(const std::string& a_key, const std::string& a_default = "") const override;

    bool HasKey(const std::string& a_key) const override { return m_values.count(a_key) != 0; }
    bool DeleteKey(const std::string& a_key) override;
    std::map<std::string, PrefValue> All() const override { return m_values; }
    void BeginBatch() override { ++m_batches; }
    bool EndBatch() override;

protected:
    // Stores the value, then gives the backend its chance to make it durable.
    bool Put(const std::string& a_key, PrefValue a_value);
    virtual bool Persist() { return true; }
    // After a change of m_values: persists it, or leaves it for the batch's end.
    bool Changed();

    std::map<std::string, PrefValue> m_values;
    bool m_persisted = true; // the backend holds what m_values holds
    int m_batches = 0;       // open BeginBatch calls: changes wait for the last EndBatch
};
