// Save slots and lifetime statistics in the preference store. A slot holds the whole running
// campaign (day, squad sector, roster, map table, spare items) behind a description for the menu
// and before a check value that turns edited or damaged saves away.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "persistence/SaveGameCodec.h"
#include "platform/Component.h"
#include "platform/DateTime.h"
#include "platform/Handle.h"
#include "platform/PrefStore.h"
#include "platform/RunJournal.h"

class GUIMap;
class GameLoop;

class LoadSaveGame : public ComponentT<LoadSaveGame>
{
public:
    static constexpr const char* c_prefStr = "sg_";
    static constexpr char c_prefDelimiter = SaveGameCodec::c_delimiter;
    static constexpr char c_prefListDelimiter = SaveGameCodec::c_listDelimiter;
    static constexpr char c_prefHashDelimiter = SaveGameCodec::c_hashDelimiter;

    static constexpr const char* c_prefAlltimeKills = "atki_";
    static constexpr const char* c_prefAlltimeDeaths = "atde_";
    static constexpr const char* c_prefAlltimeDays = "atda_";
    static constexpr const char* c_prefBestRunDays = "brda_";
    static constexpr const char* c_prefBestRunKills = "brki_";
    static constexpr const char* c_prefBestRunDeaths = "brde_";
    // The statistics (lifetime totals and best run): what exports carry besides the slots.
    static constexpr const char* c_statKeys[] = {c_prefAlltimeKills, c_prefAlltimeDeaths,
                                                 c_prefAlltimeDays,  c_prefBestRunDays,
                                                 c_prefBestRunKills, c_prefBestRunDeaths};

    void Start() override;

    // Writes the running campaign to the slot (0 is the autosave). False when there is nothing to
    // save (no roster, an empty one, no map table) or the store could not write it.
    bool SaveGame(int a_slot);
    // Restores the campaign from the slot. False, with nothing changed, when the slot is empty or the
    // save is rejected.
    bool LoadGame(int a_slot);
    // The running campaign's days, kills, deaths and state digest (won is left false).
    RunResult GetRunResult() const;
    // The slot's description as on disk, "" for an empty slot; the check value is not looked at.
    std::string GetSavedGameName(int a_slot) const;
    // The running campaign as a slot would hold it, without the description (so without the clock);
    // "" when there is nothing to save. Equal texts mean nothing changed in between.
    std::string GetCampaignContent() const;
    // Why the last SaveGame could not write; eNone when it wrote or failed for another reason.
    PrefWriteError GetWriteError() const { return m_writeError; }
    // The language key of the text that tells the player why a save failed; nullptr for eNone.
    static const char* GetWriteErrorKey(PrefWriteError a_error);
    // What the player is told about entries the store set aside, in the current language.
    static std::string DescribeSetAside(const PrefSetAside& a_aside);
    // Preference-store key of a slot: "sg_" + slot.
    static std::string GetSlotKey(int a_slot);

    void AddAllTimeKills(int a_add);
    void AddAllTimeDeaths(int a_add);
    void AddAllTimeDays(int a_add);
    int GetAllTimeKills() const;
    int GetAllTimeDeaths() const;
    int GetAllTimeDays() const;
    int GetBestRunDays() const;
    int GetBestRunKills() const;
    int GetBestRunDeaths() const;
    // Stores the finished run when it beats the stored best: none stored yet, fewer days, or the same
    // days with a better kills - deaths balance. True when stored.
    bool SetBestRun(int a_days, int a_kills, int a_deaths);

    // The clock the descriptions read: the local time unless set (tests fix the date with it).
    void SetClock(std::function<DateTime()> a_clock) { m_clock = std::move(a_clock); }

private:
    std::optional<SaveGameData> CollectCampaign() const;
    static void AddToCounter(const char* a_key, int a_add);

    Handle<GUIMap> m_map;
    Handle<GameLoop> m_gameLoop;
    std::function<DateTime()> m_clock;
    PrefWriteError m_writeError = PrefWriteError::eNone;
};
