/*
 * Copies save slots, statistics and run records between the preference store and an ExportData, in
 * both directions. Gather filters the store's keys down to real slots; Apply carries on after a
 * failed write, so a false result can leave part of the export stored. Both reach the run records
 * through two file-wide hooks, so SetRunRecords must come first for those records to be included.
 */
#include "persistence/SaveArchive.h"

#include "persistence/LoadSaveGame.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace
{
SaveArchive::RunGather g_runGather;
SaveArchive::RunApply g_runApply;

// "sg_12" -> 12; -1 for any other key.
int SlotOfKey(const std::string& a_key)
{
    const std::string prefix = LoadSaveGame::c_prefStr;
    if (a_key.size() <= prefix.size() || a_key.compare(0, prefix.size(), prefix) != 0) return -1;
    int32_t slot = 0;
    const std::string number = a_key.substr(prefix.size());
    // ParseInt accepts "-0" as 0, so the sign itself is tested too.
    if (!SaveGameCodec::ParseInt(number, slot) || slot < 0 || number[0] == '-') return -1;
    // Rebuilding the key turns away other spellings: "sg_007" parses as 7, but slot 7 is "sg_7".
    return LoadSaveGame::GetSlotKey(slot) == a_key ? slot : -1;
}
} // namespace

ExportData SaveArchive::Gather()
{
    ExportData data;
    for (const auto& [key, value] : Prefs::Store().All())
    {
        const int slot = SlotOfKey(key);
        if (slot >= 0 && std::holds_alternative<std::string>(value) && !std::get<std::string>(value).empty())
            data.m_slots[slot] = std::get<std::string>(value);
    }
    for (const char* key : LoadSaveGame::c_statKeys)
        data.m_stats[key] = Prefs::GetInt(key, 0);
    if (g_runGather) data.m_runs = g_runGather();
    return data;
}

bool SaveArchive::Apply(const ExportData& a_data)
{
    bool ok = true;
    for (const auto& [slot, stored] : a_data.m_slots)
        if (!Prefs::SetString(LoadSaveGame::GetSlotKey(slot), stored))
        {
            Log::Warning("SaveArchive: slot " + std::to_string(slot) + " could not be stored");
            ok = false;
        }
    // Only the keys this game keeps: a file cannot plant values under other names.
    for (const char* key : LoadSaveGame::c_statKeys)
    {
        const auto it = a_data.m_stats.find(key);
        if (it != a_data.m_stats.end() && !Prefs::SetInt(key, it->second))
        {
            Log::Warning(std::string("SaveArchive: statistic ") + key + " could not be stored");
            ok = false;
        }
    }
    // The hook stands left of && so that it still runs after an earlier failure.
    if (g_runApply && !a_data.m_runs.empty()) ok = g_runApply(a_data.m_runs) && ok;
    return ok;
}

void SaveArchive::SetRunRecords(RunGather a_gather, RunApply a_apply)
{
    g_runGather = std::move(a_gather);
    g_runApply = std::move(a_apply);
}
