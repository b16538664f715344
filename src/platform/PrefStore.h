// The preference store seam: persistent int, float and string values by key.
// Backends: FilePrefStore (one JSON file, replaced atomically) and MemoryPrefStore (tests).
#pragma once

#include <map>
#include <string>
#include <variant>

using PrefValue = std::variant<int, float, std::string>;

class PrefStore
{
public:
    virtual ~PrefStore() = default;

    // Each Set writes through at once; false when the value could not be made durable (the old
    // contents then stay on disk and the log says why). The value is still kept for this run.
    virtual bool SetInt(const std::string& a_key, int a_value) = 0;
    virtual bool SetFloat(const std::string& a_key, float a_value) = 0;
    virtual bool SetString(const std::string& a_key, const std::string& a_value) = 0;

    // The stored value, or a_default when the key is absent or holds another kind.
    virtual int GetInt(const std::string& a_key, int a_default = 0) const = 0;
    virtual float GetFloat(const std::string& a_key, float a_default = 0) const = 0;
    virtual std::string GetString(const std::string& a_key, const std::string& a_default = "") const = 0;

    virtual bool HasKey(const std::string& a_key) const = 0;
    virtual bool DeleteKey(const std::string& a_key) = 0;
    // Every key and value, sorted by key.
    virtual std::map<std::string, PrefValue> All() const = 0;

    // Changes between these two are made durable together, once, at the end (the counters of one
    // battle in one write instead of one each); a Set inside answers true, the end whether the
    // write worked. Pairs may nest: the outermost end writes. Stores that write cheaply may ignore it.
    virtual void BeginBatch() {}
    virtual bool EndBatch() { return true; }
};
