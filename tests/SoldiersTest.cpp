/*
 * Checks the soldier catalogue: fixed player and enemy tables, an end boss built anew on each
 * call, and recruits generated from random draws. Table lookups hand out shared pointers to the
 * live records, so a change made through one is seen by later lookups until Init replaces the
 * tables. For that reason the tests that rely on table contents mostly use a fixture that starts
 * from a fresh game. Random results are pinned by queueing the draws with Random::Script and
 * counting what is left, which fixes both the order and the number of draws.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/Items.h"
#include "data/Soldiers.h"
#include "platform/Random.h"
#include "support/FreshGame.h"

namespace
{
// gtest builds a new fixture object for each test, so the FreshGame member resets the shared game
// state before each body runs. Tests declared with plain TEST do without that reset.
class SoldiersTest : public ::testing::Test
{
protected:
    FreshGame fresh;
    // Other tests in this program may have wounded or re-equipped the shared records.
};

// Goes by the reported count, since a lookup outside the player table returns null instead of a
// record.
std::vector<std::shared_ptr<SoldierDef>> AllPlayerDefs()
{
    std::vector<std::shared_ptr<SoldierDef>> defs;
    for (int i = 0; i < Soldiers::GetSoldierDefCount(); ++i)
        defs.push_back(Soldiers::GetSoldierDef(i));
    return defs;
}

// The 23 is written out here and has to follow the enemy table by hand. Too high a number would
// not fail by itself, because the enemy lookup clamps and would return the last record again.
std::vector<std::shared_ptr<SoldierDef>> AllEnemyDefs()
{
    std::vector<std::shared_ptr<SoldierDef>> defs;
    for (int i = 0; i < 23; ++i)
        defs.push_back(Soldiers::GetEnemyDef(i));
    return defs;
}

// The state of a soldier who has not fought yet. Callers in loops set a SCOPED_TRACE first, so a
// failure in here names the record it belongs to.
void ExpectFreshStats(const SoldierDef& a_def)
{
    EXPECT_EQ(a_def.m_hp, 100);
    EXPECT_EQ(a_def.m_battles, 0);
    EXPECT_EQ(a_def.m_kills, 0);
}

// The carried item numbers must name real items (or -1 for an empty slot).
void ExpectItemsExist(const SoldierDef& a_def)
{
    // -1 is tested first because it means an empty slot, for which no item is looked up.
    EXPECT_TRUE(a_def.m_weaponId == -1 || Items::GetItemDef(eWeapon, a_def.m_weaponId) != nullptr);
    EXPECT_TRUE(a_def.m_shieldId == -1 || Items::GetItemDef(eShield, a_def.m_shieldId) != nullptr);
    EXPECT_TRUE(a_def.m_helmetId == -1 || Items::GetItemDef(eHelmet, a_def.m_helmetId) != nullptr);
}
} // namespace

// No Init on purpose; under ctest this runs in a fresh process, before any table exists.
TEST(SoldiersCountTest, CountIsAvailableWithoutTables)
{
    EXPECT_EQ(Soldiers::GetSoldierDefCount(), 72);
}

// No Init on purpose: lookups build the tables themselves.
TEST(SoldiersLazyTest, LookupsBuildTablesAndReturnSameRecords)
{
    const std::shared_ptr<SoldierDef> first = Soldiers::GetSoldierDef(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_name, "Ironfist");
    // Comparing shared pointers compares addresses, so this asks for the very same record and not
    // for an equal copy.
    EXPECT_EQ(Soldiers::GetSoldierDef(0), first);
    const std::shared_ptr<SoldierDef> enemy = Soldiers::GetEnemyDef(3);
    ASSERT_NE(enemy, nullptr);
    // Enemy names count from 1 while positions count from 0, so position 3 is enemy_4.
    EXPECT_EQ(enemy->m_name, "enemy_4");
    EXPECT_EQ(Soldiers::GetEnemyDef(3), enemy);
}

TEST_F(SoldiersTest, PlayerLookupOnlyInsideTable)
{
    // -1 and 72 are the nearest positions outside the table; 71, checked below, is the last one
    // inside. Unlike the enemy lookup, this one does not clamp.
    for (const int index : {-1, 72, -1000, 1000})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(Soldiers::GetSoldierDef(index), nullptr);
    }
    EXPECT_NE(Soldiers::GetSoldierDef(71), nullptr);
    EXPECT_EQ(Soldiers::GetSoldierDefCount(), 72);
}

TEST_F(SoldiersTest, SamplePlayerRows)
{
    // The order of the ints is head, weapon, shield, helmet. Body is left out because it is 0 for
    // each player soldier and is checked as a constant.
    struct Row
    {
        int pos;
        const char* name;
        int head, weapon, shield, helmet;
    };
    const Row rows[] = {
        {0, "Ironfist", 3, 5, 0, 1},         {1, "Woody", 10, 12, 2, -1},
        {2, "Bob S. Pants", 8, 2, 3, -1},    {8, "Ana Bol", 7, 8, -1, 7},
        {35, "Captain Var", 1, 3, 6, 6},     {58, "White Raven", 10, 10, 0, 0},
        {59, "Jack the 2nd", 3, 11, -1, -1}, {71, "C. Maus", 14, 2, 6, -1},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        const std::shared_ptr<SoldierDef> def = Soldiers::GetSoldierDef(r.pos);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->m_name, r.name);
        EXPECT_EQ(def->m_headId, r.head);
        EXPECT_EQ(def->m_bodyId, 0);
        EXPECT_EQ(def->m_weaponId, r.weapon);
        EXPECT_EQ(def->m_shieldId, r.shield);
        EXPECT_EQ(def->m_helmetId, r.helmet);
        ExpectFreshStats(*def);
    }
}

TEST_F(SoldiersTest, IronfistCarriesKnifeWoodShieldStuddedHelmet)
{
    // Follows the item numbers into the item tables: weapon 5, shield 0 and helmet 1 must resolve
    // to these idents. Reordering an item table would break this even with the soldier rows
    // untouched.
    const std::shared_ptr<SoldierDef> def = Soldiers::GetSoldierDef(0);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(Items::GetItemDef(eWeapon, def->m_weaponId)->ident, "knife");
    EXPECT_EQ(Items::GetItemDef(eShield, def->m_shieldId)->ident, "shield_wood");
    EXPECT_EQ(Items::GetItemDef(eHelmet, def->m_helmetId)->ident, "helmet_metal_studded");
}

TEST_F(SoldiersTest, PlayerTableAggregateFacts)
{
    // A set drops duplicates, so a name used twice would make it smaller than 72.
    std::set<std::string> names;
    for (const auto& def : AllPlayerDefs())
    {
        ASSERT_NE(def, nullptr);
        SCOPED_TRACE(def->m_name);
        names.insert(def->m_name);
        // Head 0 is not used by the named soldiers, though the enemy records have it and a
        // generated recruit may draw it.
        EXPECT_GE(def->m_headId, 1);
        EXPECT_LE(def->m_headId, 15);
        EXPECT_EQ(def->m_bodyId, 0);
        EXPECT_NE(def->m_weaponId, -1); // every named soldier is armed
        ExpectItemsExist(*def);
        ExpectFreshStats(*def);
    }
    EXPECT_EQ(names.size(), 72u); // names are roster keys
}

TEST_F(SoldiersTest, EnemyTableRowsAndAggregateFacts)
{
    const std::vector<std::shared_ptr<SoldierDef>> enemies = AllEnemyDefs();
    for (size_t i = 0; i < enemies.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The row at position i is called enemy_ followed by i + 1, so the names run from enemy_1
        // to enemy_23.
        EXPECT_EQ(enemies[i]->m_name, "enemy_" + std::to_string(i + 1));
        EXPECT_EQ(enemies[i]->m_headId, 0);
        EXPECT_EQ(enemies[i]->m_bodyId, 1);
        ExpectItemsExist(*enemies[i]);
        ExpectFreshStats(*enemies[i]);
    }
    struct Row
    {
        int pos, weapon, shield, helmet;
    };
    for (const Row& r : {Row{0, 2, 6, 3}, Row{9, 11, -1, 1}, Row{17, 1, 6, 5}, Row{22, 7, 0, 6}})
    {
        SCOPED_TRACE(r.pos);
        const SoldierDef& def = *enemies[static_cast<size_t>(r.pos)];
        EXPECT_EQ(def.m_weaponId, r.weapon);
        EXPECT_EQ(def.m_shieldId, r.shield);
        EXPECT_EQ(def.m_helmetId, r.helmet);
    }
}

TEST_F(SoldiersTest, EnemyLookupClampsToTable)
{
    // Positions below the table give the first enemy and positions above it the last, so this
    // lookup returns a record for out-of-range numbers too, where the player lookup returns null.
    const std::pair<int, const char*> cases[] = {
        {-5, "enemy_1"},  {-1, "enemy_1"},  {0, "enemy_1"},
        {22, "enemy_23"}, {23, "enemy_23"}, {100, "enemy_23"},
    };
    for (const auto& [index, name] : cases)
    {
        SCOPED_TRACE(index);
        const std::shared_ptr<SoldierDef> def = Soldiers::GetEnemyDef(index);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->m_name, name);
    }
    // The clamped result is the edge record itself and not a copy, so damage done through one
    // would show through the other.
    EXPECT_EQ(Soldiers::GetEnemyDef(-5), Soldiers::GetEnemyDef(0));
    EXPECT_EQ(Soldiers::GetEnemyDef(100), Soldiers::GetEnemyDef(22));
}

TEST_F(SoldiersTest, EndBossIsNewEveryCallAndUnique)
{
    const std::shared_ptr<SoldierDef> a = Soldiers::GetEndBossDef();
    const std::shared_ptr<SoldierDef> b = Soldiers::GetEndBossDef();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two calls must give two objects. A shared boss would carry his wounds into the next fight.
    EXPECT_NE(a, b);
    for (const auto& boss : {a, b})
    {
        EXPECT_EQ(boss->m_name, "enemy_endboss");
        EXPECT_EQ(boss->m_headId, 0);
        EXPECT_EQ(boss->m_bodyId, 2);
        EXPECT_EQ(Items::GetItemDef(eWeapon, boss->m_weaponId)->ident, "sword_long");
        EXPECT_EQ(Items::GetItemDef(eShield, boss->m_shieldId)->ident, "shield_epic");
        EXPECT_EQ(Items::GetItemDef(eHelmet, boss->m_helmetId)->ident, "helmet_crusader");
        ExpectFreshStats(*boss);
    }
    a->m_hp = 0; // one boss falling leaves the next one whole
    EXPECT_EQ(b->m_hp, 100);
    EXPECT_EQ(Soldiers::GetEndBossDef()->m_hp, 100);

    // Gathers the 72 player and 23 enemy records to show that body 2, which the boss has, and
    // shield 7 appear in neither table.
    std::vector<std::shared_ptr<SoldierDef>> everyone = AllPlayerDefs();
    for (const auto& e : AllEnemyDefs())
        everyone.push_back(e);
    for (const auto& def : everyone)
    {
        SCOPED_TRACE(def->m_name);
        EXPECT_NE(def->m_bodyId, 2);
        EXPECT_NE(def->m_shieldId, 7);
    }
}

TEST_F(SoldiersTest, InitHandsOutFreshRecordsAndHoldersKeepTheirs)
{
    // Holding these pointers across Init keeps the old records alive. That also makes the address
    // comparison below reliable, since a new record cannot take the address of one that still
    // exists.
    const std::shared_ptr<SoldierDef> before = Soldiers::GetSoldierDef(0);
    const std::shared_ptr<SoldierDef> enemyBefore = Soldiers::GetEnemyDef(5);
    ASSERT_NE(before, nullptr);
    before->m_hp = 12;
    before->m_kills = 4;
    // Moved away from the table's 5, so that finding 5 again after Init proves the equipment was
    // rebuilt as well as the counters.
    before->m_weaponId = 10;
    EXPECT_EQ(Soldiers::GetSoldierDef(0)->m_hp, 12); // the catalogue's own record was changed

    Soldiers::Init();
    const std::shared_ptr<SoldierDef> after = Soldiers::GetSoldierDef(0);
    ASSERT_NE(after, nullptr);
    // Init replaces the records instead of resetting them in place: the new one is fresh, while
    // the held one keeps its 12 hit points and 4 kills.
    EXPECT_NE(after, before);
    EXPECT_NE(Soldiers::GetEnemyDef(5), enemyBefore);
    EXPECT_EQ(after->m_name, "Ironfist");
    EXPECT_EQ(after->m_weaponId, 5);
    ExpectFreshStats(*after);
    EXPECT_EQ(before->m_hp, 12);
    EXPECT_EQ(before->m_kills, 4);
    EXPECT_EQ(Soldiers::GetSoldierDefCount(), 72);
}

TEST_F(SoldiersTest, RandomSoldierIsTheTableRecordAtTheDraw)
{
    // The first position, one from inside and the last of the 72.
    for (const int draw : {0, 5, 71})
    {
        SCOPED_TRACE(draw);
        // Two values are queued and one must be left, so a second draw inside the call would be
        // noticed.
        Random::Script({static_cast<double>(draw), 3});
        const std::shared_ptr<SoldierDef> def = Soldiers::GetRandomSoldierDef();
        EXPECT_EQ(Random::ScriptLeft(), 1u); // exactly one draw
        // Drops the spare 3, so it cannot be taken as a draw by later code or by the next round.
        Random::ClearScript();
        EXPECT_EQ(def, Soldiers::GetSoldierDef(draw));
    }
}

TEST_F(SoldiersTest, GeneratedRecruitFollowsTheSixDraws)
{
    // The draws are taken in the order first name part, second name part, head, weapon, shield,
    // helmet. The row 1, 2, 3, 4, 5, 6 therefore gives Ash and Ari from the name list, then head
    // 3, weapon 4, shield 5 and helmet 6.
    struct Case
    {
        std::vector<int> draws;
        const char* name;
        int head, weapon, shield, helmet;
    };
    // The rows reach both ends of the name list, 0 for Alfred and 133 for Zed, and empty slots
    // drawn as -1. Parts 5 and 11 are different positions holding the same word, which gives Bold
    // Bold.
    const Case cases[] = {
        {{0, 133, 0, 15, -1, 6}, "Alfred Zed", 0, 15, -1, 6},
        {{1, 2, 3, 4, 5, 6}, "Ash Ari", 3, 4, 5, 6},
        {{5, 11, 15, 0, 6, -1}, "Bold Bold", 15, 0, 6, -1},
        {{133, 133, 7, 9, 0, 0}, "Zed Zed", 7, 9, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous row leaves its spare value unread; clearing first keeps it out of this
        // row's draws.
        Random::ClearScript();
        // One spare value shows that exactly six were taken.
        Random::Script({static_cast<double>(c.draws[0]), static_cast<double>(c.draws[1]),
                        static_cast<double>(c.draws[2]), static_cast<double>(c.draws[3]),
                        static_cast<double>(c.draws[4]), static_cast<double>(c.draws[5]), 0});
        const std::shared_ptr<SoldierDef> def = Soldiers::CreateRandomSoldierDef();
        EXPECT_EQ(Random::ScriptLeft(), 1u);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->m_name, c.name);
        EXPECT_EQ(def->m_headId, c.head);
        EXPECT_EQ(def->m_bodyId, 0);
        EXPECT_EQ(def->m_weaponId, c.weapon);
        EXPECT_EQ(def->m_shieldId, c.shield);
        EXPECT_EQ(def->m_helmetId, c.helmet);
        ExpectFreshStats(*def);
    }
}

TEST_F(SoldiersTest, AlfredZedCarriesSpadeAndEmperorHelmet)
{
    // The same draws as the first row above, this time resolved to item idents: weapon 15 is the
    // spade, shield -1 is empty and helmet 6 is the emperor's.
    Random::Script({0, 133, 0, 15, -1, 6});
    const std::shared_ptr<SoldierDef> def = Soldiers::CreateRandomSoldierDef();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->m_name, "Alfred Zed");
    EXPECT_EQ(Items::GetItemDef(eWeapon, def->m_weaponId)->ident, "spade");
    EXPECT_EQ(def->m_shieldId, -1);
    EXPECT_EQ(Items::GetItemDef(eHelmet, def->m_helmetId)->ident, "helmet_emperor");
}

TEST_F(SoldiersTest, GeneratedRecruitsAreNewRecords)
{
    // Twelve values serve two recruits of six draws each, and both halves are equal. The recruits
    // match in name but must still be separate objects, so that one can be wounded without the
    // other.
    Random::Script({0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0});
    const std::shared_ptr<SoldierDef> a = Soldiers::CreateRandomSoldierDef();
    const std::shared_ptr<SoldierDef> b = Soldiers::CreateRandomSoldierDef();
    EXPECT_NE(a, b);
    EXPECT_EQ(a->m_name, "Alfred Alfred");
    EXPECT_EQ(b->m_name, a->m_name);
}

TEST(SoldiersNamePartsTest, ListFacts)
{
    const auto& parts = Soldiers::m_nameParts;
    // An ASSERT, because the samples below index up to 129 and would read past the end of a
    // shorter list.
    ASSERT_EQ(parts.size(), 134u);
    EXPECT_EQ(parts.front(), "Alfred");
    EXPECT_EQ(parts.back(), "Zed");
    std::vector<size_t> bold;
    std::set<std::string> unique;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FALSE(parts[i].empty());
        // A recruit's name is two parts joined by a space, so a part with a space inside would
        // make the name look like three.
        EXPECT_EQ(parts[i].find(' '), std::string_view::npos);
        if (parts[i] == "Bold") bold.push_back(i);
        unique.insert(std::string(parts[i]));
    }
    // Records where the repeated word stands: 134 entries with one repeat leave 133 different
    // ones.
    EXPECT_EQ(bold, (std::vector<size_t>{5, 11}));
    EXPECT_EQ(unique.size(), 133u); // "Bold" is the only word that stands twice
    const std::pair<size_t, const char*> samples[] = {
        {1, "Ash"}, {43, "I."}, {64, "Not"}, {84, "Q."}, {108, "V."}, {122, "X."}, {124, "XXX"}, {129, "Z."},
    };
    for (const auto& [pos, word] : samples)
        EXPECT_EQ(parts[pos], std::string_view(word));
}

TEST(SoldierDefTest, ConstructorStoresArgumentsAndStartsFresh)
{
    // The arguments run name, head, body, weapon, shield, helmet. The five numbers all differ, so
    // two swapped fields would be caught.
    const SoldierDef def("Someone", 4, 1, 9, -1, 3);
    EXPECT_EQ(def.m_name, "Someone");
    EXPECT_EQ(def.m_headId, 4);
    EXPECT_EQ(def.m_bodyId, 1);
    EXPECT_EQ(def.m_weaponId, 9);
    EXPECT_EQ(def.m_shieldId, -1);
    EXPECT_EQ(def.m_helmetId, 3);
    ExpectFreshStats(def);
}
