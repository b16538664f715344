// The text form of a save slot: content + '[' + check value, where the content is six '{'-separated
// fields (description, player sector, day, soldiers, map, spare items) and every list value ends with
// '}'. Pure text in, plain values out: no scene, no store, so it can be fed anything.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

struct DateTime;

struct SavedSoldier
{
    std::string m_name;
    int32_t m_headId = 0;
    int32_t m_bodyId = 0;
    int32_t m_weaponId = -1;
    int32_t m_shieldId = -1;
    int32_t m_helmetId = -1;
    int32_t m_hp = 100;
    int32_t m_battles = 0;
    int32_t m_kills = 0;
};

struct SavedSector
{
    int32_t m_enemyForce = 0;
    int32_t m_lootChance = 0;
    bool m_passable = false;
    int32_t m_recruitChance = 0;
};

struct SavedItem
{
    int32_t m_type = 0; // an eItemType value
    int32_t m_spriteId = 0;
    int32_t m_amount = 1;
};

struct SaveGameData
{
    std::string m_description;
    int32_t m_playerSector = 0;
    int32_t m_day = 0;
    std::vector<SavedSoldier> m_soldiers; // roster order, fallen ones included
    std::vector<SavedSector> m_sectors;   // sector index order, exactly c_sectorCount when valid
    std::vector<SavedItem> m_items;       // spare-item list order
};

class SaveGameCodec
{
public:
    static constexpr char c_delimiter = '{';
    static constexpr char c_listDelimiter = '}';
    static constexpr char c_hashDelimiter = '[';
    static constexpr int c_fieldCount = 6;
    static constexpr int c_sectorCount = 64;
    static constexpr int c_soldierValueCount = 9;
    static constexpr int c_sectorValueCount = 4;
    static constexpr int c_itemValueCount = 3;
    // Items per kind (weapon, shield, helmet): the catalogue's numbering within each kind.
    static constexpr int32_t c_itemsPerKind[3] = {16, 8, 8};
    // The game's own limits, which a save cannot pass in play (each checked against the game's
    // tables where those live): a campaign starts on day 1 with three soldiers, each with up to
    // three items; every later day brings at most one battle, or one rest with at most one recruit
    // and one found item; recruiting stops at 24 living soldiers; a battle has at most the
    // strongest sector's force to kill.
    static constexpr int32_t c_startSoldiers = 3;
    static constexpr int32_t c_headCount = 16; // head looks; every soldier of the squad wears body 0
    static constexpr int32_t c_playerBody = 0;
    static constexpr int32_t c_maxAliveSoldiers = 24;
    static constexpr int32_t c_itemsPerSoldier = 3;
    static constexpr int32_t c_maxEnemyForce = 21;
    static constexpr int32_t c_daySeedOffset = 42;
    static constexpr int32_t c_itemCount = c_itemsPerKind[0] + c_itemsPerKind[1] + c_itemsPerKind[2];
    // The day seed (day + roster + spare entries + 42) must fit an int, the roster being at most
    // the start squad plus one recruit for every day after the first.
    static constexpr int32_t c_maxDay =
        (std::numeric_limits<int32_t>::max() - c_daySeedOffset - c_itemCount - (c_startSoldiers - 1)) / 2;

    // The slot description: a_prefix (the autosave mark or nothing), then
    // "dd.MM.yyyy, HH:mm  -  Day 7, 3 Soldiers, 2/40 Sectors".
    static std::string Describe(const std::string& a_prefix, const DateTime& a_time, int a_day, int a_alive,
                                int a_cleared, int a_passable);

    // The stored value for a_data, or none when a_data breaks a rule Read would reject it for.
    static std::optional<std::string> Write(const SaveGameData& a_data, const std::string& a_checkPrefix);
    // The content part alone (no check value); none as for Write.
    static std::optional<std::string> WriteContent(const SaveGameData& a_data);
    // MD5 of a_checkPrefix + a_content as 32 lower-case hex digits; "" when MD5 is unavailable.
    static std::string CheckValue(const std::string& a_checkPrefix, const std::string& a_content);

    // A stored value back into data: none unless the check value matches and every field is good.
    // a_reason (optional) gets a short text saying why it was rejected.
    static std::optional<SaveGameData> Read(const std::string& a_stored, const std::string& a_checkPrefix,
                                            std::string* a_reason = nullptr);
    // The content part alone, with no check value.
    static std::optional<SaveGameData> ReadContent(const std::string& a_content,
                                                   std::string* a_reason = nullptr);
    // Everything before the first '{' (the whole value when there is none); no check made.
    static std::string ReadDescription(const std::string& a_stored);

    // Whether a_data can be stored and restored: ranges, sizes, known items, texts free of delimiters.
    static bool Validate(const SaveGameData& a_data, std::string* a_reason = nullptr);
    // a_text as a whole decimal 32-bit integer: optional '-', then digits only, no overflow.
    static bool ParseInt(const std::string& a_text, int32_t& a_value);
};
