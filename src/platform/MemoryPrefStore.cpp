#include "platform/MemoryPrefStore.h"

int MemoryPrefStore::GetInt(const std::string& a_key, int a_default) const
{
    auto it = m_values.find(a_key);
    if (it == m_values.end()) return a_default;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : a_default;
}

float MemoryPrefStore::GetFloat(const std::string& a_key, float a_default) const
{
    auto it = m_values.find(a_key);
    if (it == m_values.end()) return a_default;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : a_default;
}

std::string MemoryPrefStore::GetString(const std::string& a_key, const std::string& a_default) const
{
    auto it = m_values.find(a_key);
    if (it == m_values.end()) return a_default;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : a_default;
}

bool MemoryPrefStore::DeleteKey(const std::string& a_key)
{
    if (m_values.erase(a_key) == 0 && m_persisted) return true;
    return Changed();
}

bool MemoryPrefStore::Put(const std::string& a_key, PrefValue a_value)
{
    // An unchanged value needs no write, unless the last write failed and the disk is behind.
    auto it = m_values.find(a_key);
    if (it != m_values.end() && it->second == a_value && m_persisted) return true;
    m_values[a_key] = std::move(a_value);
    return Changed();
}

bool MemoryPrefStore::Changed()
{
    if (m_batches > 0)
    {
        m_persisted = false; // written at the batch's end
        return true;
    }
    m_persisted = Persist();
    return m_persisted;
}

bool MemoryPrefStore::EndBatch()
{
    if (m_batches == 0) return m_persisted;
    if (--m_batches > 0) return true; // an inner end: nothing written, nothing failed yet
    if (!m_persisted) m_persisted = Persist();
    return m_persisted;
}
