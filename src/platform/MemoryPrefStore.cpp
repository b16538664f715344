/*
 * Keeps two maps and writes only their difference. Setters and DeleteKey change m_values at once
 * and end in Changed, which runs Sync straight away or leaves it to the outermost EndBatch. Sync
 * passes what differs from m_stored to Persist and copies into m_stored only what Persist reports
 * durable.
 */
#include "platform/MemoryPrefStore.h"

#include <cstring>

namespace
{
// Null both for a missing key and for a value of another type: GetInt on a key that holds a float
// returns the default, with no conversion.
template <typename T>
const T* Find(const std::map<std::string, PrefValue>& a_values, const std::string& a_key)
{
    auto it = a_values.find(a_key);
    return it == a_values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Floats bit for bit, so a NaN equals itself and does not count as a change on every write.
bool Same(const PrefValue& a_a, const PrefValue& a_b)
{
    const float* fa = std::get_if<float>(&a_a);
    const float* fb = std::get_if<float>(&a_b);
    if (fa && fb) return std::memcmp(fa, fb, sizeof(float)) == 0;
    return a_a == a_b;
}
} // namespace

int MemoryPrefStore::GetInt(const std::string& a_key, int a_default) const
{
    const int* v = Find<int>(m_values, a_key);
    return v ? *v : a_default;
}

float MemoryPrefStore::GetFloat(const std::string& a_key, float a_default) const
{
    const float* v = Find<float>(m_values, a_key);
    return v ? *v : a_default;
}

std::string MemoryPrefStore::GetString(const std::string& a_key, const std::string& a_default) const
{
    const std::string* v = Find<std::string>(m_values, a_key);
    return v ? *v : a_default;
}

std::string MemoryPrefStore::GetStoredString(const std::string& a_key, const std::string& a_default) const
{
    const std::string* v = Find<std::string>(m_stored, a_key);
    return v ? *v : a_default;
}

bool MemoryPrefStore::DeleteKey(const std::string& a_key)
{
    m_values.erase(a_key);
    return Changed();
}

bool MemoryPrefStore::Put(const std::string& a_key, PrefValue a_value)
{
    m_values[a_key] = std::move(a_value);
    return Changed();
}

bool MemoryPrefStore::Changed()
{
    // Inside a batch, true only means that the write is deferred.
    return m_batches > 0 || Sync(); // inside a batch the outermost end writes
}

bool MemoryPrefStore::EndBatch()
{
    // An end without a matching begin writes nothing and reports how the last write went, so the
    // count never drops below zero.
    if (m_batches == 0) return m_writeError == PrefWriteError::eNone;
    if (--m_batches > 0) return true; // an inner end: nothing written, nothing failed yet
    return Sync();
}

bool MemoryPrefStore::Sync()
{
    std::vector<PrefChange> changes;
    for (const auto& [key, value] : m_values)
    {
        auto stored = m_stored.find(key);
        if (stored == m_stored.end() || !Same(stored->second, value)) changes.push_back({key, value});
    }
    // Deleted keys are found from the stored side, so a key set and deleted within one batch, and
    // never stored, causes no write.
    for (const auto& [key, value] : m_stored)
        if (m_values.count(key) == 0) changes.push_back({key, std::nullopt});
    // Nothing missing: no write, and whatever failed before has been made good since.
    if (changes.empty())
    {
        m_writeError = PrefWriteError::eNone;
        return true;
    }

    PrefWriteError error = PrefWriteError::eOther;
    const size_t durable = Persist(changes, error);
    // With three changes and one durable, only the first is copied; the other two still differ
    // from m_stored and go out again with the next Sync.
    for (size_t i = 0; i < durable && i < changes.size(); ++i)
    {
        if (changes[i].value)
            m_stored[changes[i].key] = *changes[i].value;
        else
            m_stored.erase(changes[i].key);
    }
    m_writeError = durable >= changes.size() ? PrefWriteError::eNone : error;
    return m_writeError == PrefWriteError::eNone;
}
