// The game's access to the preference store in use: the one the Services in use carry (the file
// store in the game, a memory store in tests).
#pragma once

#include <memory>

#include "platform/PrefStore.h"

class Prefs
{
public:
    // Makes a_store the store every caller sees (a fresh memory store when null), in place of the
    // one of the Services in use.
    static void Use(std::shared_ptr<PrefStore> a_store);
    static PrefStore& Store();

    static bool SetInt(const std::string& a_key, int a_value) { return Store().SetInt(a_key, a_value); }
    static bool SetFloat(const std::string& a_key, float a_value) { return Store().SetFloat(a_key, a_value); }
    static bool SetString(const std::string& a_key, const std::string& a_value)
    {
        return Store().SetString(a_key, a_value);
    }
    static int GetInt(const std::string& a_key, int a_default = 0)
    {
        return Store().GetInt(a_key, a_default);
    }
    static float GetFloat(const std::string& a_key, float a_default = 0)
    {
        return Store().GetFloat(a_key, a_default);
    }
    static std::string GetString(const std::string& a_key, const std::string& a_default = "")
    {
        return Store().GetString(a_key, a_default);
    }
    static bool HasKey(const std::string& a_key) { return Store().HasKey(a_key); }

    // The changes made while one lives are written together when it goes (PrefStore::BeginBatch).
    class Batch
    {
    public:
        Batch() : m_store(Current()) { m_store->BeginBatch(); }
        ~Batch() { m_store->EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        std::shared_ptr<PrefStore> m_store; // the store it began on, even if another is used meanwhile
    };

private:
    static std::shared_ptr<PrefStore> Current();
};
