/*
 * Moves a campaign between the running game and numbered preference slots, and keeps the lifetime
 * counters and the best run in the same preferences. CollectCampaign copies the live day,
 * soldiers, sectors and items into plain save data, which SaveGame describes, validates, encodes
 * and stores, and from which GetRunResult takes its totals and hash. LoadGame goes the other way:
 * it decodes and checks the whole slot, builds new lists, and only then hands them to the game
 * loop and the map. Start looks those two up; without either, saving and loading return false.
 */
#include "persistence/LoadSaveGame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "data/Items.h"
#include "data/Soldiers.h"
#include "localisation/LNG.h"
#include "platform/Log.h"
#include "platform/Md5.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Utf8.h"

static_assert(std::char_traits<char>::length(BuildSettings::c_saveCheckPrefix) == 3,
              "the save check prefix is three characters");
// The codec has its own constants for these limits. A change on one side alone stops the build
// instead of letting saves be checked against other limits than the game uses.
static_assert(SaveGameCodec::c_sectorCount == GUIMap::c_sectorCount);
static_assert(SaveGameCodec::c_itemCount == Items::c_itemCount);
static_assert(SaveGameCodec::c_startSoldiers == GameLoop::c_startSoldierCount);
static_assert(SaveGameCodec::c_maxAliveSoldiers == GameLoop::c_maxAliveSoldiers);
static_assert(SaveGameCodec::c_daySeedOffset == GameLoop::c_daySeedOffset);
static_assert(SaveGameCodec::c_maxEnemyForce == GUIMap::c_maxEnemyForce);
static_assert(SaveGameCodec::c_headCount == Soldiers::c_headCount);
static_assert(SaveGameCodec::c_playerBody == Soldiers::c_playerBody);

namespace
{
// Integer counters add without range checks; the sum wraps instead of overflowing.
int WrappingAdd(int a_value, int a_add)
{
    // Unsigned addition is defined to wrap where signed addition is not: 2147483647 plus 1 becomes
    // -2147483648.
    return static_cast<int>(static_cast<uint32_t>(a_value) + static_cast<uint32_t>(a_add));
}
} // namespace

void LoadSaveGame::Start()
{
    Scene& scene = GetScene();
    m_map = scene.FindComponentHandle<GUIMap>();
    m_gameLoop = scene.FindComponentHandle<GameLoop>();
}

// Slot 0 is the autosave. DescribeSetAside recovers the slot number from what follows the prefix,
// so the number must stay at the end of the key.
std::string LoadSaveGame::GetSlotKey(int a_slot)
{
    return c_prefStr + std::to_string(a_slot);
}

std::optional<SaveGameData> LoadSaveGame::CollectCampaign() const
{
    const GameLoop* loop = m_gameLoop.Get();
    const GUIMap* map = m_map.Get();
    if (!loop || !map) return std::nullopt;
    const std::shared_ptr<SoldierList>& soldiers = loop->GetSoldiers();
    const std::shared_ptr<MapTable>& table = map->GetSectors();
    // An empty soldier list counts as no campaign, so there is nothing to save.
    if (!soldiers || soldiers->empty() || !table) return std::nullopt;

    SaveGameData data;
    data.m_playerSector = map->GetPlayerSectorIndex();
    data.m_day = loop->GetDay();
    // Soldiers with no hit points left are copied too; GetRunResult needs them to count the
    // deaths.
    for (const std::shared_ptr<SoldierDef>& s : *soldiers)
        data.m_soldiers.push_back(SavedSoldier{s->m_name, s->m_headId, s->m_bodyId, s->m_weaponId,
                                               s->m_shieldId, s->m_helmetId, s->m_hp, s->m_battles,
                                               s->m_kills});
    for (const MapSquareRef& s : *table)
        data.m_sectors.push_back(
            SavedSector{s->m_enemyForce, s->m_lootChance, s->m_passable, s->m_recruitChance});
    // A missing item list is not a failure: the campaign is then collected without items.
    if (const std::shared_ptr<ItemList>& items = loop->GetUnusedItems())
        for (const std::shared_ptr<ItemDef>& item : *items)
            data.m_items.push_back(SavedItem{item->type, item->spriteId, item->amount});
    return data;
}

RunResult LoadSaveGame::GetRunResult() const
{
    RunResult r;
    const std::optional<SaveGameData> data = CollectCampaign();
    if (data)
    {
        r.days = data->m_day;
        int alive = 0;
        for (const SavedSoldier& s : data->m_soldiers)
        {
            r.kills += s.m_kills;
            alive += s.m_hp != 0 ? 1 : 0;
        }
        // Deaths are the soldiers whose hit points are 0: with 12 on the list and 9 alive, the
        // result is 3.
        r.deaths = static_cast<int>(data->m_soldiers.size()) - alive;
    }
    // The whole campaign (no date in it) and the generator: two builds that agree on these agree
    // on everything the campaign will do next.
    std::string state = data ? SaveGameCodec::WriteContent(*data).value_or("") : "";
    // The separator keeps neighbouring words apart; without it, 1 and 23 would add the same text
    // as 12 and 3.
    for (uint32_t word : Random::GetState())
        state += "|" + std::to_string(word);
    r.stateHash = Md5::Hex(state);
    return r;
}

// Returns the campaign as text without a description. The result is empty both when there is no
// campaign and when the codec cannot write it.
std::string LoadSaveGame::GetCampaignContent() const
{
    const std::optional<SaveGameData> data = CollectCampaign();
    if (!data) return "";
    return SaveGameCodec::WriteContent(*data).value_or("");
}

bool LoadSaveGame::SaveGame(int a_slot)
{
    // Cleared first, so after a failed save a value other than eNone can only come from the store
    // refusing this write.
    m_writeError = PrefWriteError::eNone;
    std::optional<SaveGameData> collected = CollectCampaign();
    if (!collected) return false;
    SaveGameData& data = *collected;
    // Neither pointer needs a null test here, because CollectCampaign has just succeeded with the
    // same handles.
    const GameLoop* loop = m_gameLoop.Get();
    const GUIMap* map = m_map.Get();
    // A clock that has been set takes the place of the system time in the description.
    const DateTime now = m_clock ? m_clock() : DateTime::Now();
    const std::string prefix = a_slot == 0 ? LNG::Get("AUTOSAVE") + " - " : "";
    data.m_description = SaveGameCodec::Describe(prefix, now, loop->GetDay(), loop->GetAliveSoldierCount(),
                                                 map->GetClearedSectorCount(), map->GetPassableSectorCount());

    std::string reason;
    if (!SaveGameCodec::Validate(data, &reason))
    {
        // Writing it would only replace the slot with a save that cannot be loaded.
        Log::Warning("LoadSaveGame: slot " + std::to_string(a_slot) + " not saved, " + reason);
        return false;
    }
    // The content passed validation, but the check value can still fail to be made; the slot then
    // keeps what it had.
    const std::optional<std::string> stored = SaveGameCodec::Write(data, BuildSettings::c_saveCheckPrefix);
    if (!stored)
    {
        Log::Warning("LoadSaveGame: slot " + std::to_string(a_slot) + " not saved, no check value");
        return false;
    }
    if (!Prefs::SetString(GetSlotKey(a_slot), *stored))
    {
        // The store keeps the value and writes it again with its next change; until then the slot
        // lists and loads what is on disk.
        m_writeError = Prefs::Store().GetWriteError();
        Log::Warning("LoadSaveGame: slot " + std::to_string(a_slot) + " could not be written");
        return false;
    }
    return true;
}

bool LoadSaveGame::LoadGame(int a_slot)
{
    GameLoop* loop = m_gameLoop.Get();
    GUIMap* map = m_map.Get();
    if (!loop || !map) return false;
    // Asks the store for the stored text rather than the current value, which after a failed write
    // may be newer than the disk. GetSavedGameName reads the same source, so the list and the load
    // agree.
    const std::string stored = Prefs::Store().GetStoredString(GetSlotKey(a_slot));
    if (stored.empty()) return false;

    std::string reason;
    const std::optional<SaveGameData> data =
        SaveGameCodec::Read(stored, BuildSettings::c_saveCheckPrefix, &reason);
    if (!data)
    {
        Log::Warning("LoadSaveGame: slot " + std::to_string(a_slot) + " rejected, " + reason);
        return false;
    }

    // Look every item up before touching any record: the catalogue's records may stand in the running
    // list, so their amounts change only once the whole save is known to be good.
    std::vector<std::shared_ptr<ItemDef>> defs;
    for (const SavedItem& item : data->m_items)
    {
        std::shared_ptr<ItemDef> def =
            Items::GetItemDef(static_cast<eItemType>(item.m_type), item.m_spriteId);
        // One unknown item rejects the save as a whole; the running campaign has not been changed
        // at this point.
        if (!def)
        {
            Log::Warning("LoadSaveGame: slot " + std::to_string(a_slot) + " rejected, unknown item");
            return false;
        }
        // One entry is added per saved item in the same order, so defs[i] belongs to
        // data->m_items[i] further down.
        defs.push_back(std::move(def));
    }

    // Soldiers and sectors are built as new objects in new lists, so the running campaign keeps
    // its own until Init and InitMap.
    auto soldiers = std::make_shared<SoldierList>();
    for (const SavedSoldier& s : data->m_soldiers)
    {
        auto def = std::make_shared<SoldierDef>(s.m_name, s.m_headId, s.m_bodyId, s.m_weaponId, s.m_shieldId,
                                                s.m_helmetId);
        def->m_hp = s.m_hp;
        def->m_battles = s.m_battles;
        def->m_kills = s.m_kills;
        soldiers->push_back(std::move(def));
    }
    auto table = std::make_shared<MapTable>();
    // MapSquare takes passable, enemy force, recruit chance, loot chance, which is not the order
    // CollectCampaign uses to fill SavedSector. Swapping the two chances would still compile.
    for (const SavedSector& s : data->m_sectors)
        table->push_back(
            std::make_shared<MapSquare>(s.m_passable, s.m_enemyForce, s.m_recruitChance, s.m_lootChance));
    auto items = std::make_shared<ItemList>();
    for (size_t i = 0; i < defs.size(); ++i)
    {
        // The looked-up record itself goes into the list, not a copy, so this amount shows
        // wherever else that record is held.
        defs[i]->amount = data->m_items[i].m_amount;
        items->push_back(defs[i]);
    }

    // These calls come last because no check after them can still reject the slot.
    loop->Init(data->m_day, soldiers, items);
    map->InitMap(table, data->m_playerSector);
    return true;
}

std::string LoadSaveGame::GetSavedGameName(int a_slot) const
{
    return SaveGameCodec::ReadDescription(Prefs::Store().GetStoredString(GetSlotKey(a_slot)));
}

// Returns a text key for the player's message, or null when there is no write error to report.
// Errors without a case of their own share the general key.
const char* LoadSaveGame::GetWriteErrorKey(PrefWriteError a_error)
{
    switch (a_error)
    {
    case PrefWriteError::eNone:
        return nullptr;
    case PrefWriteError::eFull:
        return "SAVE_FAILED_FULL";
    case PrefWriteError::eDenied:
        return "SAVE_FAILED_DENIED";
    default:
        return "SAVE_FAILED_OTHER";
    }
}

std::string LoadSaveGame::DescribeSetAside(const PrefSetAside& a_aside)
{
    // When the whole store was set aside there are no single entries to name, only the copy.
    if (a_aside.wholeStore) return Utf8::ReplaceAll(LNG::Get("DATA_SET_ASIDE_ALL"), "{0}", a_aside.copy);
    std::string what;
    // Turns each key into a name the player knows: a slot key becomes the autosave or its slot
    // number, a statistics key becomes the achievements, and the rest become the settings. Line
    // breaks are put around both texts in the duplicate search so that only whole lines match;
    // otherwise a name ending in 1 could be taken as already listed inside one ending in 10.
    for (const std::string& key : a_aside.keys)
    {
        std::string name = key;
        if (key.rfind(c_prefStr, 0) == 0)
            name = key == GetSlotKey(0)
                       ? LNG::Get("AUTOSAVE")
                       : Utf8::ReplaceAll(LNG::Get("SAVE_SLOT_X"), "{0}", key.substr(std::strlen(c_prefStr)));
        else if (std::find(std::begin(c_statKeys), std::end(c_statKeys), key) != std::end(c_statKeys))
            name = LNG::Get("ACHIEVEMENTS");
        else
            name = LNG::Get("SETTINGS");
        // Two entries of the statistics or the settings are named once.
        if (("\n" + what + "\n").find("\n" + name + "\n") == std::string::npos)
            what += (what.empty() ? "" : "\n") + name;
    }
    return Utf8::ReplaceAll(Utf8::ReplaceAll(LNG::Get("DATA_SET_ASIDE_SOME"), "{0}", what), "{1}",
                            a_aside.copy);
}

// A counter that was never written starts from 0. A failed write is only logged, so callers do not
// learn of it.
void LoadSaveGame::AddToCounter(const char* a_key, int a_add)
{
    if (!Prefs::SetInt(a_key, WrappingAdd(Prefs::GetInt(a_key, 0), a_add)))
        Log::Warning(std::string("LoadSaveGame: counter ") + a_key + " could not be written");
}

void LoadSaveGame::AddAllTimeKills(int a_add)
{
    AddToCounter(c_prefAlltimeKills, a_add);
}
void LoadSaveGame::AddAllTimeDeaths(int a_add)
{
    AddToCounter(c_prefAlltimeDeaths, a_add);
}
void LoadSaveGame::AddAllTimeDays(int a_add)
{
    AddToCounter(c_prefAlltimeDays, a_add);
}
int LoadSaveGame::GetAllTimeKills() const
{
    return Prefs::GetInt(c_prefAlltimeKills, 0);
}
int LoadSaveGame::GetAllTimeDeaths() const
{
    return Prefs::GetInt(c_prefAlltimeDeaths, 0);
}
int LoadSaveGame::GetAllTimeDays() const
{
    return Prefs::GetInt(c_prefAlltimeDays, 0);
}
// Returns 0 while no best run is stored; SetBestRun relies on that to recognise the first one.
int LoadSaveGame::GetBestRunDays() const
{
    return Prefs::GetInt(c_prefBestRunDays, 0);
}
int LoadSaveGame::GetBestRunKills() const
{
    return Prefs::GetInt(c_prefBestRunKills, 0);
}
int LoadSaveGame::GetBestRunDeaths() const
{
    return Prefs::GetInt(c_prefBestRunDeaths, 0);
}

// Fewer days win, and on equal days the higher balance of kills minus deaths. With 30 days, 200
// kills and 5 deaths stored, the balance is 195: 30 days with 210 and 20 gives 190 and loses,
// while 29 days wins whatever the balance. An exact tie keeps the stored run. False means either
// not better or not fully written.
bool LoadSaveGame::SetBestRun(int a_days, int a_kills, int a_deaths)
{
    const int storedDays = GetBestRunDays();
    // Balances in 64 bits: kills - deaths of two ints may not fit in one.
    const long long balance = static_cast<long long>(a_kills) - a_deaths;
    const long long storedBalance = static_cast<long long>(GetBestRunKills()) - GetBestRunDeaths();
    const bool better =
        storedDays == 0 || a_days < storedDays || (a_days == storedDays && balance > storedBalance);
    if (!better) return false;
    // Each SetInt stands before "&& written", so all three values are attempted even after one has
    // failed. RunVerification compares these three numbers with those beside the kept rank, so
    // changing them hides a rank that belongs to the earlier run.
    bool written = Prefs::SetInt(c_prefBestRunDays, a_days);
    written = Prefs::SetInt(c_prefBestRunKills, a_kills) && written;
    written = Prefs::SetInt(c_prefBestRunDeaths, a_deaths) && written;
    if (!written) Log::Warning("LoadSaveGame: best run could not be written");
    return written;
}
