/*
 * Keeps the open run's bytes in memory and saves the whole record again as base64 text on each
 * append, since a storage value can be replaced but not extended. The order is Begin(), Append()
 * for each piece, then Finish(), which also saves the record under the best key when asked.
 */
#include "platform/web/WebRunStore.h"

#include <nlohmann/json.hpp>

#include "platform/Base64.h"
#include "platform/Log.h"
#include "platform/web/WebGlue.h"

bool WebRunStore::Begin()
{
    m_bytes.clear();
    m_open = true;
    return Save(c_latestKey);
}

bool WebRunStore::Append(const std::string& a_bytes)
{
    if (!m_open) return false;
    m_bytes += a_bytes;
    return Save(c_latestKey);
}

void WebRunStore::Finish(bool a_best)
{
    if (!m_open) return;
    m_open = false;
    if (a_best) Save(c_bestKey);
}

bool WebRunStore::KeepBest(const std::string& a_bytes)
{
    if (skirmora_store_set(c_bestKey, Base64::Encode(a_bytes).c_str())) return true;
    Log::Warning("Runs: the browser's storage refused the imported best run");
    return false;
}

bool WebRunStore::Save(const char* a_key)
{
    if (skirmora_store_set(a_key, Base64::Encode(m_bytes).c_str())) return true;
    if (!m_warned)
        Log::Warning("Runs: the browser's storage refused the run record; this campaign is not kept");
    m_warned = true;
    return false;
}

std::optional<std::string> WebRunStore::Read(const char* a_key)
{
    // The dump names values by what follows the prefix; the prefix here is the whole key, so its
    // value sits under "".
    const nlohmann::json stored =
        nlohmann::json::parse(TakeJsString(skirmora_store_dump(a_key)), nullptr, false);
    if (!stored.is_object() || !stored.contains("") || !stored[""].is_string()) return std::nullopt;
    return Base64::Decode(stored[""].get<std::string>());
}
