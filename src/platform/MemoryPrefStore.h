// Preference store held in memory: the tests' store, and the base of the durable backends. It
// keeps the rules every backend shares: what the game sees (m_values), what the backend holds
// (m_stored), and that every write hands the backend all that is still missing, so a value whose
// write failed is written again with the next one.
#pragma once

#include <optional>
#include <utility>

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

    std::string GetStoredString(const std::string& a_key, const std::string& a_default = "") const override;
    PrefWriteError GetWriteError() const override { return m_writeError; }
    std::optional<PrefSetAside> TakeSetAside() override { return std::exchange(m_setAside, std::nullopt); }
    void BeginBatch() override { ++m_batches; }
    bool EndBatch() override;

protected:
    // One value for the backend to make durable; no value removes the key.
    struct PrefChange
    {
        std::string key;
        std::optional<PrefValue> value;
    };

    // Makes a_changes durable in order. Returns how many are durable (all of them, or those before
    // the first failure, whose kind goes to a_error). m_values already holds the new values. A
    // store in memory only holds them all.
    virtual size_t Persist(const std::vector<PrefChange>& a_changes, PrefWriteError& a_error)
    {
        (void)a_error;
        return a_changes.size();
    }

    // Hands the backend every value it does not hold yet; true when it then holds them all.
    bool Sync();

    std::map<std::string, PrefValue> m_values; // what the game sees
    std::map<std::string, PrefValue> m_stored; // what the backend holds durably
    PrefWriteError m_writeError = PrefWriteError::eNone;
    std::optional<PrefSetAside> m_setAside;

private:
    bool Put(const std::string& a_key, PrefValue a_value);
    // After a change of m_values: Sync, or nothing yet inside a batch.
    bool Changed();

    int m_batches = 0; // open BeginBatch calls: changes wait for the last EndBatch
};
