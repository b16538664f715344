/*
 * Tests how LoadSaveGame writes a campaign to a Prefs slot, reads it back and refuses bad input,
 * and how it keeps all-time and best-run counters. A save runs from GameLoop and GUIMap through
 * LoadSaveGame into the key "sg_" plus the slot number; a load takes the way back. Campaign
 * snapshots taken before and after a load show what it replaced or left alone. HandSave and Signed
 * build stored text without the saver, so the format is tested apart from the code that writes it.
 * The saver, the tests and the random generator work on shared static state, so stores and seeds
 * are set anew where a result depends on them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "data/Items.h"
#include "localisation/LNG.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Log.h"
#include "platform/Md5.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "support/FreshGame.h"
#include "support/LogProbe.h"

namespace
{
// A store whose disk always refuses the write, as a read-only folder does.
class RefusingPrefStore : public MemoryPrefStore
{
protected:
    // Drops the changes, sets the error and returns 0. SaveGame and SetBestRun are expected to
    // turn this into a false result.
    size_t Persist(const std::vector<PrefChange>&, PrefWriteError& a_error) override
    {
        a_error = PrefWriteError::eDenied;
        return 0;
    }
};

DateTime FixedTime()
{
    // Day, month, hour and minute are single digits, so the expected captions also prove zero
    // padding: minute 7 must read "07". The 41 seconds do not appear in them.
    return DateTime{2026, 3, 5, 9, 7, 41};
}

// Completes hand-written content into a stored value whose check is right, so that a refusal must
// come from the content itself.
std::string Signed(const std::string& a_content)
{
    // The hash covers the prefix and the content but not the '[' between content and check.
    return a_content + "[" + Md5::Hex(BuildSettings::c_saveCheckPrefix + a_content);
}

// The first raw draw after seeding with a_seed.
uint32_t FirstDraw(int a_seed)
{
    // This reseeds the generator everyone shares, so a caller that needs a known state afterwards
    // has to seed again, as Rejected does.
    Random::InitState(a_seed);
    return Random::NextUInt();
}

// The pieces of a_text between a_delimiter, empty ones kept.
std::vector<std::string> Pieces(const std::string& a_text, char a_delimiter)
{
    // Starting with one empty piece makes n delimiters give n + 1 pieces: "a}b}" becomes "a", "b"
    // and "". The piece counts in the format test rely on that empty tail.
    std::vector<std::string> pieces(1);
    for (char c : a_text)
        if (c == a_delimiter)
            pieces.emplace_back();
        else
            pieces.back() += c;
    return pieces;
}

// The values stand in the order of the stored format, so "Aria}2}0}3}1}-1}77}5}9}" in a save
// compares as "Aria/2/0/3/1/-1/77/5/9" after loading.
std::string SoldierText(const SoldierDef& a_s)
{
    return a_s.m_name + "/" + std::to_string(a_s.m_headId) + "/" + std::to_string(a_s.m_bodyId) + "/" +
           std::to_string(a_s.m_weaponId) + "/" + std::to_string(a_s.m_shieldId) + "/" +
           std::to_string(a_s.m_helmetId) + "/" + std::to_string(a_s.m_hp) + "/" +
           std::to_string(a_s.m_battles) + "/" + std::to_string(a_s.m_kills);
}

// Same order as the stored sector values, with the passable flag as a letter: "2}11}1}12}" reads
// "2/11/p/12".
std::string SectorText(const MapSquare& a_s)
{
    return std::to_string(a_s.m_enemyForce) + "/" + std::to_string(a_s.m_lootChance) + "/" +
           (a_s.m_passable ? "p" : "x") + "/" + std::to_string(a_s.m_recruitChance);
}

// Everything of the running campaign a load could touch: the list objects, the values in their
// records and the amounts on the item catalogue's records.
struct Campaign
{
    int day = 0;
    int playerSector = -1;
    // Shared pointers keep the old objects alive while a snapshot exists. A new object therefore
    // cannot land on a freed address and pass for the old one.
    std::shared_ptr<SoldierList> roster;
    std::shared_ptr<ItemList> items;
    std::shared_ptr<MapTable> table;
    std::vector<std::shared_ptr<SoldierDef>> soldierRecords;
    // Values are copied as text beside the record pointers, because a change made in place would
    // show through the pointer in both snapshots and go unnoticed.
    std::vector<std::string> soldiers;
    std::vector<MapSquareRef> sectorRecords;
    std::vector<std::string> sectors;
    std::vector<std::shared_ptr<ItemDef>> itemRecords;
    // Amounts live on the catalogue's records, not in the spare-item list, so a load could alter
    // them while the list stays the same.
    std::vector<int> catalogueAmounts;

    static Campaign Of(const GameLoop& a_loop, const GUIMap& a_map)
    {
        Campaign c;
        c.day = a_loop.GetDay();
        c.playerSector = a_map.GetPlayerSectorIndex();
        c.roster = a_loop.GetSoldiers();
        c.items = a_loop.GetUnusedItems();
        c.table = a_map.GetSectors();
        // A campaign without a roster, map table or item list gives empty vectors here instead of
        // a null access.
        if (c.roster)
            for (const auto& s : *c.roster)
            {
                c.soldierRecords.push_back(s);
                c.soldiers.push_back(SoldierText(*s));
            }
        if (c.table)
            for (const auto& s : *c.table)
            {
                c.sectorRecords.push_back(s);
                c.sectors.push_back(SectorText(*s));
            }
        // Copies the list's entries, so items added to or removed from the same list object later
        // still show as a difference.
        if (c.items) c.itemRecords = *c.items;
        // Walks the whole catalogue rather than the spare items, to catch an amount changed on an
        // item that is not in the list.
        for (const auto& def : Items::GetAll())
            c.catalogueAmounts.push_back(def->amount);
        return c;
    }

    // "" when a_other is the same campaign, else what differs.
    std::string Diff(const Campaign& a_other) const
    {
        std::string d;
        if (day != a_other.day) d += " day";
        if (playerSector != a_other.playerSector) d += " player sector";
        // Pointers are compared by identity: an equal roster in a new object still counts as a
        // difference, which is what a refused load must not leave behind.
        if (roster != a_other.roster || soldierRecords != a_other.soldierRecords) d += " roster object";
        if (soldiers != a_other.soldiers) d += " soldier values";
        if (table != a_other.table || sectorRecords != a_other.sectorRecords) d += " map object";
        if (sectors != a_other.sectors) d += " sector values";
        if (items != a_other.items || itemRecords != a_other.itemRecords) d += " spare-item list";
        if (catalogueAmounts != a_other.catalogueAmounts) d += " item amounts";
        return d;
    }
};

// The parts of a save written by hand from the stored format; each test changes one.
struct HandSave
{
    std::string description = "hand made";
    std::string sector = "57";
    std::string day = "9";
    // Nine values per soldier: name, head, body, weapon, shield, helmet, hp, battles, kills. -1
    // marks an empty equipment place, and Bert's hp of 0 makes him the fallen one of the two.
    std::string soldiers = "Aria}2}0}3}1}-1}77}5}9}Bert}7}0}-1}-1}4}0}2}0}";
    std::string map = Map();
    std::string items = "1}2}8}2}7}3}"; // 15 items: as many as 2 soldiers can hold on day 9
    // When false, Content leaves out the item field together with its '{', which differs from an
    // empty item field.
    bool sixFields = true;

    // Impassable everywhere but 56, 57 (enemy force 6 stored) and 58.
    static std::string Map()
    {
        std::string map;
        // Four values per sector in index order: enemy force, loot, passable, recruit. The force
        // of 6 on the squad's own sector 57 is there to show that loading clears it.
        for (int i = 0; i < 64; ++i)
            map += i == 56 ? "0}0}1}0}" : i == 57 ? "6}40}1}30}" : i == 58 ? "2}11}1}12}" : "0}0}0}0}";
        return map;
    }

    // Joins the fields with '{' and adds no check; Signed does that. Five braces separate six
    // fields, so an empty item list leaves the content ending in a brace.
    std::string Content() const
    {
        std::string c = description + "{" + sector + "{" + day + "{" + soldiers + "{" + map;
        return sixFields ? c + "{" + items : c;
    }
};
} // namespace

class LoadSaveGameTest : public ::testing::Test
{
protected:
    FreshGame fresh;
    void SetUp() override
    {
        LNG::Reset();
        Build(m_scene, m_loop, m_map, m_saver);
        // Day 0 with a null roster starts a new campaign, which the tests then see as day 1 with
        // three soldiers. The null table in the next call likewise lets the map set up its own
        // sectors.
        m_loop->Init(0, nullptr, nullptr);
        m_map->InitMap(nullptr, GUIMap::c_startSector);
    }

    // Fills a scene and hands back raw pointers to components that the scene owns, so they must
    // not outlive it. Static, so that a test can also build scenes of its own; a_map comes back
    // null when a_withMap is false.
    static void Build(Scene& a_scene, GameLoop*& a_loop, GUIMap*& a_map, LoadSaveGame*& a_saver,
                      bool a_withMap = true)
    {
        a_loop = a_scene.CreateObject("GameLoop")->AddComponent<GameLoop>();
        a_map = nullptr;
        if (a_withMap)
        {
            a_map = a_scene.CreateObject("Map")->AddComponent<GUIMap>();
            a_map->m_bottomLeftCorner = Vec3(-40, -40, 0);
            a_map->m_upRightCorner = Vec3(40, 40, 0);
        }
        a_saver = a_scene.CreateObject("LoadSaveGame")->AddComponent<LoadSaveGame>();
        a_scene.Commit();
        // Captions contain the time of saving, so the clock is fixed to make them comparable as
        // exact text.
        a_saver->SetClock(FixedTime);
    }

    // Day 3, a fallen soldier, two spare items, the squad on 57: unlike a new campaign in every part.
    void PlayABit()
    {
        // The same shield twice must become one entry with amount 2, not two entries; the weapon
        // adds a second entry with amount 1.
        m_loop->AddItemToInventory(eShield, 2);
        m_loop->AddItemToInventory(eShield, 2);
        m_loop->AddItemToInventory(eWeapon, 8);
        SoldierDef& woody = *m_loop->GetSoldier(1);
        // Hp 0 keeps Woody in the roster but out of the living: three soldiers are stored, while
        // the caption counts two.
        woody.m_hp = 0;
        woody.m_battles = 2;
        woody.m_kills = 2;
        m_loop->NewDay();
        m_loop->NewDay();
        // Entering 57 also clears it: its enemy force is stored as 0 and the caption goes from
        // 0/44 to 1/44 sectors.
        ASSERT_TRUE(m_map->SetPlayerSector(57));
    }

    Campaign Now() const { return Campaign::Of(*m_loop, *m_map); }

    // "" when loading a_stored from a slot is refused and leaves the campaign and the generator as
    // they were; otherwise what went wrong.
    std::string Rejected(const std::string& a_stored)
    {
        Prefs::SetString("sg_5", a_stored);
        const Campaign before = Now();
        // The expected draw is computed first and the seed set again after it. If the load leaves
        // the generator alone, the next draw equals the first one after seed 777; a reseed or an
        // extra draw gives another.
        const uint32_t expected = FirstDraw(777);
        Random::InitState(777);
        // A successful load has already replaced the campaign, so there is nothing left to
        // compare.
        if (m_saver->LoadGame(5)) return "loaded";
        std::string diff = before.Diff(Now());
        if (Random::NextUInt() != expected) diff += " generator reseeded";
        return diff;
    }

    // Members are built in declaration order, so fresh exists when the scene is made from it and
    // is destroyed after the scene.
    Scene m_scene{fresh.Get()};
    GameLoop* m_loop = nullptr;
    GUIMap* m_map = nullptr;
    LoadSaveGame* m_saver = nullptr;
};

TEST_F(LoadSaveGameTest, AutosaveDescriptionStartsWithAutosaveTextOthersWithDate)
{
    ASSERT_TRUE(m_saver->SaveGame(0));
    ASSERT_TRUE(m_saver->SaveGame(3));
    EXPECT_EQ(m_saver->GetSavedGameName(0),
              "AUTO SAVE - 05.03.2026, 09:07  -  Day 1, 3 Soldiers, 0/44 Sectors");
    EXPECT_EQ(m_saver->GetSavedGameName(3), "05.03.2026, 09:07  -  Day 1, 3 Soldiers, 0/44 Sectors");
    EXPECT_TRUE(Prefs::HasKey("sg_0"));
    EXPECT_TRUE(Prefs::HasKey("sg_3"));
    EXPECT_FALSE(Prefs::HasKey("sg_1"));

    // Alive soldiers, not the roster size; cleared sectors count the one just entered.
    PlayABit();
    ASSERT_TRUE(m_saver->SaveGame(3));
    EXPECT_EQ(m_saver->GetSavedGameName(3), "05.03.2026, 09:07  -  Day 3, 2 Soldiers, 1/44 Sectors");
}

// Pins the stored text down piece by piece, so a change of order, delimiter or check shows here
// even if saving and loading still agree with each other.
TEST_F(LoadSaveGameTest, StoredValueFollowsTheFormat)
{
    PlayABit();
    ASSERT_TRUE(m_saver->SaveGame(2));
    const std::string stored = Prefs::GetString("sg_2");
    const std::vector<std::string> parts = Pieces(stored, '[');
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1], Md5::Hex(std::string(BuildSettings::c_saveCheckPrefix) + parts[0]));
    EXPECT_EQ(parts[1].size(), 32u);

    const std::vector<std::string> fields = Pieces(parts[0], '{');
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[1], "57");
    EXPECT_EQ(fields[2], "3");
    const std::vector<std::string> soldiers = Pieces(fields[3], '}');
    // Three soldiers of nine values make 27 pieces, and the final brace adds an empty one.
    ASSERT_EQ(soldiers.size(), 28u);
    EXPECT_EQ(std::vector<std::string>(soldiers.begin(), soldiers.begin() + 9),
              (std::vector<std::string>{"Ironfist", "3", "0", "5", "0", "1", "100", "0", "0"}));
    EXPECT_EQ(soldiers[9], "Woody");
    // Woody starts at piece 9, so pieces 15 to 17 are his hp, battles and kills.
    EXPECT_EQ(std::vector<std::string>(soldiers.begin() + 15, soldiers.begin() + 18),
              (std::vector<std::string>{"0", "2", "2"}));
    EXPECT_EQ(soldiers[18], "Bob S. Pants");
    EXPECT_EQ(soldiers[27], "");
    const std::vector<std::string> map = Pieces(fields[4], '}');
    // 64 sectors of four values make 256 pieces, plus the empty one after the last brace.
    ASSERT_EQ(map.size(), 257u);
    // force, loot, passable, recruit
    EXPECT_EQ(std::vector<std::string>(map.begin(), map.begin() + 4),
              (std::vector<std::string>{"0", "0", "0", "0"}));
    // Sector s begins at piece 4 * s, so 57 covers pieces 228 to 231.
    EXPECT_EQ(std::vector<std::string>(map.begin() + 4 * 57, map.begin() + 4 * 58),
              (std::vector<std::string>{"0", "100", "1", "100"}));
    EXPECT_EQ(std::vector<std::string>(map.begin() + 4 * 58, map.begin() + 4 * 59),
              (std::vector<std::string>{"2", "50", "1", "24"}));
    // Triples of item type, id and amount: type 1 (shield), id 2, amount 2, then type 0 (weapon),
    // id 8, amount 1.
    EXPECT_EQ(fields[5], "1}2}2}0}8}1}");
}

TEST_F(LoadSaveGameTest, NoSpareItemsEndsWithBraceAndLoadsAsEmptyList)
{
    ASSERT_TRUE(m_saver->SaveGame(1));
    const std::string content = Pieces(Prefs::GetString("sg_1"), '[')[0];
    // Stops the test here if the content is empty, since back() on an empty string is undefined.
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(content.back(), '{');
    EXPECT_EQ(Pieces(content, '{').size(), 6u);

    PlayABit();
    // Holding the running list keeps it alive, so the comparison after loading cannot be fooled by
    // a reused address.
    const std::shared_ptr<ItemList> running = m_loop->GetUnusedItems();
    ASSERT_TRUE(m_saver->LoadGame(1));
    ASSERT_NE(m_loop->GetUnusedItems(), nullptr);
    EXPECT_NE(m_loop->GetUnusedItems(), running);
    EXPECT_TRUE(m_loop->GetUnusedItems()->empty());
    EXPECT_EQ(m_loop->GetDay(), 1);
}

TEST_F(LoadSaveGameTest, LoadRestoresSavedCampaignIntoNewRecords)
{
    PlayABit();
    ASSERT_TRUE(m_saver->SaveGame(2));
    // The pointers in this snapshot still lead to records that change below, but its text values
    // stay as saved, and those are what the test compares.
    const Campaign saved = Now();

    // Play on: a different day, sector, roster and item counts.
    m_loop->NewDay();
    m_loop->AddItemToInventory(eShield, 2);
    m_loop->GetSoldier(0)->m_kills = 40;
    ASSERT_TRUE(m_map->SetPlayerSector(58));
    const Campaign before = Now();

    ASSERT_TRUE(m_saver->LoadGame(2));
    // Drawn directly after the load, before other calls could use up a number and hide the seed.
    const uint32_t draw = Random::NextUInt();
    const Campaign after = Now();

    EXPECT_EQ(after.day, 3);
    EXPECT_EQ(after.playerSector, 57);
    EXPECT_EQ(after.soldiers, saved.soldiers); // the fallen Woody included
    EXPECT_EQ(after.sectors, saved.sectors);
    EXPECT_EQ(m_loop->GetAliveSoldierCount(), 2);
    // Loading also selects the squad's sector, which had moved to 58 in the meantime.
    EXPECT_EQ(m_map->GetSelectedSectorIndex(), 57);

    // New roster and map objects with records of their own, handed to the campaign and the map.
    ASSERT_NE(after.roster, nullptr);
    EXPECT_NE(after.roster, before.roster);
    EXPECT_NE(after.table, before.table);
    for (size_t i = 0; i < after.soldierRecords.size(); ++i)
        EXPECT_NE(after.soldierRecords[i], before.soldierRecords[i]) << i;
    for (size_t i = 0; i < after.sectorRecords.size(); ++i)
        EXPECT_NE(after.sectorRecords[i], before.sectorRecords[i]) << i;

    // Spare items are the catalogue's own records carrying the saved amounts.
    ASSERT_EQ(after.itemRecords.size(), 2u);
    EXPECT_NE(after.items, before.items);
    EXPECT_EQ(after.itemRecords[0], Items::GetItemDef(eShield, 2));
    // Playing on had raised this shared record to 3, so the load must set the amount to the saved
    // 2 rather than add to it.
    EXPECT_EQ(after.itemRecords[0]->amount, 2);
    EXPECT_EQ(after.itemRecords[1], Items::GetItemDef(eWeapon, 8));
    EXPECT_EQ(after.itemRecords[1]->amount, 1);

    // Reseeded with the day seed of the restored campaign: 3 + 3 soldiers + 2 entries + 42.
    EXPECT_EQ(draw, FirstDraw(50));
}

// Loads text the saver did not write, with every value known in advance, so an error made alike in
// writing and reading cannot cancel out.
TEST_F(LoadSaveGameTest, HandWrittenSaveLoadsAndPlayerSectorIsFreed)
{
    const HandSave save;
    Prefs::SetString("sg_7", Signed(save.Content()));
    ASSERT_TRUE(m_saver->LoadGame(7));

    EXPECT_EQ(m_loop->GetDay(), 9);
    EXPECT_EQ(m_map->GetPlayerSectorIndex(), 57);
    EXPECT_EQ(m_map->GetSector(57)->m_enemyForce, 0); // stored as 6
    EXPECT_EQ(m_map->GetSector(57)->m_lootChance, 40);
    EXPECT_EQ(m_map->GetSector(57)->m_recruitChance, 30);
    EXPECT_EQ(SectorText(*m_map->GetSector(58)), "2/11/p/12");
    EXPECT_FALSE(m_map->GetSector(0)->m_passable);
    ASSERT_EQ(m_loop->GetSoldiers()->size(), 2u);
    EXPECT_EQ(SoldierText(*m_loop->GetSoldier(0)), "Aria/2/0/3/1/-1/77/5/9");
    EXPECT_EQ(SoldierText(*m_loop->GetSoldier(1)), "Bert/7/0/-1/-1/4/0/2/0");
    // Both soldiers are restored, but Bert was stored with hp 0.
    EXPECT_EQ(m_loop->GetAliveSoldierCount(), 1);
    ASSERT_EQ(m_loop->GetUnusedItems()->size(), 2u);
    EXPECT_EQ(m_loop->GetUnusedItems()->at(0), Items::GetItemDef(eShield, 2));
    EXPECT_EQ(m_loop->GetUnusedItems()->at(0)->amount, 8);
    EXPECT_EQ(m_loop->GetUnusedItems()->at(1), Items::GetItemDef(eHelmet, 7));
    EXPECT_EQ(m_loop->GetUnusedItems()->at(1)->amount, 3);
}

TEST_F(LoadSaveGameTest, AnyChangedCharacterIsRejectedAndChangesNothing)
{
    PlayABit();
    ASSERT_TRUE(m_saver->SaveGame(4));
    const std::string stored = Prefs::GetString("sg_4");
    std::vector<std::string> accepted;
    // Covers every position, the '[' and the check value included, each time starting from the
    // untouched text.
    for (size_t i = 0; i < stored.size(); ++i)
    {
        // A digit becomes another digit, so the numbers still read and only the check can tell.
        std::string changed = stored;
        changed[i] = stored[i] == '0' ? '1' : '0';
        const std::string result = Rejected(changed);
        if (!result.empty()) accepted.push_back(std::to_string(i) + ":" + result);
    }
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(accepted.empty()) << accepted.size() << " positions, first " << accepted.front();
    EXPECT_EQ(m_saver->GetSavedGameName(5), m_saver->GetSavedGameName(4)); // still readable for the menu
    // The unchanged text loads from the same slot, so the refusals above came from the changed
    // character and not from the slot.
    Prefs::SetString("sg_5", stored);
    EXPECT_TRUE(m_saver->LoadGame(5));
}

TEST_F(LoadSaveGameTest, BrokenCheckIsRejectedButDescriptionStillShows)
{
    PlayABit();
    const std::string content = HandSave().Content();
    const std::string check = Md5::Hex(BuildSettings::c_saveCheckPrefix + content);
    EXPECT_FALSE(m_saver->LoadGame(6)); // empty slot
    EXPECT_EQ(m_saver->GetSavedGameName(6), "");

    // The description is nine characters long, so substr(9) continues at its '{' when "hand[made"
    // takes its place. The wrong check value hashes the content without the prefix.
    const std::pair<const char*, std::string> cases[] = {
        {"empty value", ""},
        {"no check value", content},
        {"two '['", content + "[" + check + "["},
        {"'[' in the description", "hand[made" + content.substr(9) + "[" + check},
        {"wrong check value", content + "[" + Md5::Hex(content)},
        {"check value of other content",
         content + "[" + Md5::Hex(BuildSettings::c_saveCheckPrefix + content + "}")},
    };
    for (const auto& [what, stored] : cases)
    {
        EXPECT_EQ(Rejected(stored), "") << what;
        // The caption is whatever stands before the first '{', read without testing the check; an
        // empty value gives an empty caption.
        EXPECT_EQ(m_saver->GetSavedGameName(5), stored.substr(0, stored.find('{'))) << what;
    }
    Prefs::SetString("sg_5", content + "[" + check);
    EXPECT_TRUE(m_saver->LoadGame(5));
}

// Each save carries a correct check value but breaks one rule of the content.
TEST_F(LoadSaveGameTest, CheckedButBadSavesAreRejectedAndChangeNothing)
{
    PlayABit();
    std::string shortMap = HandSave::Map();
    // Cuts the last "0}", leaving 255 of the 256 values with each remaining one still well formed.
    shortMap.resize(shortMap.size() - 2);
    // Several cases sit just past a limit: 2147483648 is one more than a 32-bit int holds, hp 101
    // one more than a new soldier's 100, and sector 64 one past the last index, 63. Sector 0 is a
    // valid index but impassable in HandSave::Map.
    const std::vector<std::pair<const char*, std::function<void(HandSave&)>>> cases = {
        {"non-numeric day", [](HandSave& s) { s.day = "9a"; }},
        {"day overflow", [](HandSave& s) { s.day = "2147483648"; }},
        {"non-numeric soldier value", [](HandSave& s) { s.soldiers = "Aria}2}0}3}1}-1}7x}5}9}"; }},
        {"255 map values", [&](HandSave& s) { s.map = shortMap; }},
        {"unknown item", [](HandSave& s) { s.items = "1}2}9}1}8}1}"; }},
        {"repeated item", [](HandSave& s) { s.items = "1}2}9}2}7}3}1}2}1}"; }},
        {"amount 0", [](HandSave& s) { s.items = "1}2}9}2}7}0}"; }},
        {"negative amount", [](HandSave& s) { s.items = "1}2}9}2}7}-3}"; }},
        {"hp 101", [](HandSave& s) { s.soldiers = "Aria}2}0}3}1}-1}101}5}9}"; }},
        {"head 16", [](HandSave& s) { s.soldiers = "Aria}16}0}3}1}-1}77}5}9}"; }},
        {"sector 64", [](HandSave& s) { s.sector = "64"; }},
        {"impassable player sector", [](HandSave& s) { s.sector = "0"; }},
        {"no soldiers", [](HandSave& s) { s.soldiers = ""; }},
        {"soldier cut short", [](HandSave& s) { s.soldiers = "Aria}2}0}3}1}-1}77}5}"; }},
        {"five fields", [](HandSave& s) { s.sixFields = false; }},
    };
    for (const auto& [what, change] : cases)
    {
        HandSave save;
        change(save);
        EXPECT_EQ(Rejected(Signed(save.Content())), "") << what;
    }
    // The unaltered save loads, so each refusal above is due to its one change. It comes last
    // because success replaces the campaign.
    EXPECT_EQ(Rejected(Signed(HandSave().Content())), "loaded");
}

TEST_F(LoadSaveGameTest, NothingToSaveReturnsFalseAndKeepsSlot)
{
    struct Case
    {
        const char* what;
        bool withMap;
        // Receives a null map when withMap is false, so such a case must not use the pointer.
        std::function<void(GameLoop&, GUIMap*)> setUp;
    };
    const Case cases[] = {
        {"no roster", true, [](GameLoop&, GUIMap* a_map) { a_map->InitMap(nullptr, 56); }},
        {"empty roster", true,
         [](GameLoop& a_loop, GUIMap* a_map)
         {
             a_loop.Init(5, std::make_shared<SoldierList>(), nullptr);
             a_map->InitMap(nullptr, 56);
         }},
        {"no map table", true, [](GameLoop& a_loop, GUIMap*) { a_loop.Init(0, nullptr, nullptr); }},
        {"no map at all", false, [](GameLoop& a_loop, GUIMap*) { a_loop.Init(0, nullptr, nullptr); }},
    };
    for (const Case& c : cases)
    {
        // A new scene per case keeps a roster or map set up by one case from completing the next.
        Scene scene;
        GameLoop* loop = nullptr;
        GUIMap* map = nullptr;
        LoadSaveGame* saver = nullptr;
        Build(scene, loop, map, saver, c.withMap);
        c.setUp(*loop, map);
        // Any text serves here, as it is only compared: a refused save must not overwrite or
        // remove what the slot holds.
        Prefs::SetString("sg_1", "old value");
        EXPECT_FALSE(saver->SaveGame(1)) << c.what;
        EXPECT_EQ(Prefs::GetString("sg_1"), "old value") << c.what;
    }
}

// A save with a good check value made by hand, holding more than play can reach, is refused with
// the reason in the log, before the battle would have to set up thousands of fighters.
TEST_F(LoadSaveGameTest, HandMadeSaveBeyondTheGamesLimitsIsRefusedWithTheReason)
{
    LogProbe probe; // unsubscribed even when an assertion ends the test early
    struct Case
    {
        int day, soldiers;
        const char* reason;
    };
    // Two separate limits: 25 living soldiers are too many even on day 30, while 20000 are refused
    // for what day 9 allows.
    for (const Case& c : {Case{30, 25, "25 living soldiers"}, Case{9, 20000, "20000 soldiers on day 9"}})
    {
        HandSave save;
        save.day = std::to_string(c.day);
        save.soldiers.clear();
        // Every soldier has hp 77, so all of them count as living, and carries just a weapon.
        for (int i = 0; i < c.soldiers; ++i)
            save.soldiers += "S" + std::to_string(i) + "}2}0}3}-1}-1}77}0}0}";
        save.items = "";
        // Cleared per case, so the last line read below cannot be left over from the previous one.
        probe.Clear();
        EXPECT_EQ(Rejected(Signed(save.Content())), "") << c.reason;
        ASSERT_FALSE(probe.Lines().empty());
        // The slot in the message is 5 because Rejected stores its text there.
        EXPECT_EQ(probe.Lines().back(), std::string("LoadSaveGame: slot 5 rejected, ") + c.reason);
    }
}

TEST_F(LoadSaveGameTest, SaveReportsStoreThatCannotWrite)
{
    Prefs::Use(std::make_shared<RefusingPrefStore>());
    EXPECT_FALSE(m_saver->SaveGame(1));
    EXPECT_EQ(m_saver->GetWriteError(), PrefWriteError::eDenied);
    // A save refused for want of a campaign is no failure to write.
    m_loop->Init(5, std::make_shared<SoldierList>(), nullptr);
    // The empty roster stops the save before the store is asked, so the write error must be reset
    // from eDenied to eNone instead of keeping the last failure.
    EXPECT_FALSE(m_saver->SaveGame(1));
    EXPECT_EQ(m_saver->GetWriteError(), PrefWriteError::eNone);
    // Both obstacles are removed, the refusing store and the empty roster, so the last save can
    // succeed.
    Prefs::Use(std::make_shared<MemoryPrefStore>());
    m_loop->Init(0, nullptr, nullptr);
    EXPECT_TRUE(m_saver->SaveGame(1));
    EXPECT_EQ(m_saver->GetWriteError(), PrefWriteError::eNone);
}

class LoadSaveGameStatsTest : public ::testing::Test
{
protected:
    FreshGame fresh;

    LoadSaveGame m_stats; // the counters need no scene
};

TEST_F(LoadSaveGameStatsTest, FreshInstallReadsZeroAndFirstRunBecomesBest)
{
    EXPECT_EQ(m_stats.GetAllTimeKills(), 0);
    EXPECT_EQ(m_stats.GetAllTimeDeaths(), 0);
    EXPECT_EQ(m_stats.GetAllTimeDays(), 0);
    EXPECT_EQ(m_stats.GetBestRunDays(), 0);
    EXPECT_EQ(m_stats.GetBestRunKills(), 0);
    EXPECT_EQ(m_stats.GetBestRunDeaths(), 0);

    // Even a poor first run (negative balance, many days) is the best so far.
    EXPECT_TRUE(m_stats.SetBestRun(300, 2, 9));
    EXPECT_EQ(Prefs::GetInt("brda_"), 300);
    EXPECT_EQ(Prefs::GetInt("brki_"), 2);
    EXPECT_EQ(Prefs::GetInt("brde_"), 9);
    EXPECT_EQ(m_stats.GetBestRunDays(), 300);
    EXPECT_EQ(m_stats.GetBestRunKills(), 2);
    EXPECT_EQ(m_stats.GetBestRunDeaths(), 9);
}

// Fewer days win; with equal days the higher balance of kills minus deaths wins, and a tie changes
// nothing.
TEST_F(LoadSaveGameStatsTest, BetterRunRule)
{
    struct Case
    {
        int days, kills, deaths;
        bool better;
    };
    const Case cases[] = {
        {39, 10, 9, true},    // fewer days, whatever the balance
        {40, 96, 0, true},    // balance 96 beats 95
        {40, 100, 5, false},  // equal balance keeps the stored run
        {40, 95, 1, false},   // balance 94
        {41, 1000, 0, false}, // more days never
    };
    for (const Case& c : cases)
    {
        // A new store per case, because a better run overwrites the record. Each case faces 40
        // days, 100 kills and 5 deaths, a balance of 95.
        Prefs::Use(std::make_shared<MemoryPrefStore>());
        Prefs::SetInt("brda_", 40);
        Prefs::SetInt("brki_", 100);
        Prefs::SetInt("brde_", 5);
        EXPECT_EQ(m_stats.SetBestRun(c.days, c.kills, c.deaths), c.better) << c.days << "/" << c.kills;
        // All three values change together or not at all, so a refused run must not leave one of
        // its numbers behind.
        EXPECT_EQ(m_stats.GetBestRunDays(), c.better ? c.days : 40) << c.days << "/" << c.kills;
        EXPECT_EQ(m_stats.GetBestRunKills(), c.better ? c.kills : 100) << c.days << "/" << c.kills;
        EXPECT_EQ(m_stats.GetBestRunDeaths(), c.better ? c.deaths : 5) << c.days << "/" << c.kills;
    }
}

TEST_F(LoadSaveGameStatsTest, AddsGoToTheirOwnKeys)
{
    m_stats.AddAllTimeDays(1);
    EXPECT_TRUE(Prefs::HasKey("atda_"));
    EXPECT_EQ(Prefs::GetInt("atda_"), 1);

    // Two adds per counter show that they accumulate: 3 + 4 = 7 kills and 5 - 2 = 3 deaths.
    m_stats.AddAllTimeKills(3);
    m_stats.AddAllTimeKills(4);
    m_stats.AddAllTimeDeaths(5);
    m_stats.AddAllTimeDeaths(-2); // no range checks
    EXPECT_EQ(Prefs::GetInt("atki_"), 7);
    EXPECT_EQ(Prefs::GetInt("atde_"), 3);
    EXPECT_EQ(m_stats.GetAllTimeKills(), 7);
    EXPECT_EQ(m_stats.GetAllTimeDeaths(), 3);
    EXPECT_EQ(m_stats.GetAllTimeDays(), 1);
}

TEST_F(LoadSaveGameStatsTest, BestRunReportsStoreThatCannotWrite)
{
    Prefs::Use(std::make_shared<RefusingPrefStore>());
    // With nothing stored this first run would count as the best, so false can only come from the
    // failed write.
    EXPECT_FALSE(m_stats.SetBestRun(30, 1, 0));
}
