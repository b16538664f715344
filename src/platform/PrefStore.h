// The preference store seam: persistent int, float and string values by key.
// Backends: FilePrefStore (one JSON file, replaced atomically), LocalStoragePrefStore (the browser)
// and MemoryPrefStore (tests, and the base of both, which keeps the write and retry rules).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using PrefValue = std::variant<int, float, std::string>;

// Why values could not be made durable.
enum class PrefWriteError
{
    eNone,
    eFull,   // no room left: disk full, quota exceeded, file too large
    eDenied, // not allowed: read-only folder or file system, no permission, storage switched off
    eOther
};

// What loading found damaged and put aside so that it is not lost.
struct PrefSetAside
{
    bool wholeStore = false;       // nothing could be read; the store started empty
    std::vector<std::string> keys; // the entries that could not be read (when not the whole store)
    std::string copy;              // where the damaged contents are kept, for the player to find
};

class PrefStore
{
public:
    virtual ~PrefStore() = default;

    // Each Set writes through at once; false when the value could not be made durable (the old
    // contents then stay on disk and the log says why). The value is still kept for this run and
    // written again with the next write.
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

    // The string as the backend holds it durably: behind GetString while writes fail.
    virtual std::string GetStoredString(const std::string& a_key, const std::string& a_default = "") const
    {
        return GetString(a_key, a_default);
    }
    // Why the last write failed; eNone once a write has made every value durable.
    virtual PrefWriteError GetWriteError() const { return PrefWriteError::eNone; }
    // What loading set aside, handed out once: none afterwards, and none when all was well.
    virtual std::optional<PrefSetAside> TakeSetAside() { return std::nullopt; }

    // Changes between these two are made durable together, once, at the end (the counters of one
    // battle in one write instead of one each); a Set inside answers true, the end whether the
    // write worked. Pairs may nest: the outermost end writes.
    virtual void BeginBatch() {}
    virtual bool EndBatch() { return true; }
};
