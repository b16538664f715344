/*
 * Checks the item catalogue: which records exist, the order they stand in, what they hold, and how
 * a record's stats become a rating from one to five stars. Lookup by kind and number, the full
 * list and the random pick hand out shared pointers to the same records, so the tests compare
 * pointers to prove identity, and a changed record stays changed for later readers. That is why
 * the catalogue tests on the fixture begin with fresh records, while the tests of a single record
 * build their own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "data/Items.h"
#include "platform/Random.h"
#include "support/FreshGame.h"

namespace
{
class ItemsTest : public ::testing::Test
{
protected:
    FreshGame fresh; // fresh records: whatever amounts a test before this one changed are gone
};
} // namespace

// No Init on purpose: the first lookup has to build the table by itself.
TEST(ItemsLazyTest, FirstLookupBuildsTableAndSecondReturnsSameRecord)
{
    const std::shared_ptr<ItemDef> first = Items::GetItemDef(eHelmet, 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ident, "helmet_crusader");
    EXPECT_EQ(Items::GetItemDef(eHelmet, 7), first);
    ASSERT_EQ(Items::GetAll().size(), 32u);
    // Helmet 7 stands last: 16 weapons and 8 shields come before the helmets, so its position is
    // 16 + 8 + 7 = 31.
    EXPECT_EQ(Items::GetAll()[31], first);
}

TEST_F(ItemsTest, LookupFindsOnlyExistingKindAndNumber)
{
    struct Case
    {
        eItemType type;
        int id;
        const char* ident; // nullptr: no record
    };
    // The missing records sit just outside each kind's range: weapons run from 0 to 15, shields
    // and helmets from 0 to 7. Kinds outside the enum's real values, eMAX and a cast -1, must give
    // null as well, not a neighbour's record.
    const Case cases[] = {
        {eWeapon, -1, nullptr},
        {eShield, 8, nullptr},
        {eHelmet, 8, nullptr},
        {eWeapon, 16, nullptr},
        {eMAX, 0, nullptr},
        {eShield, -1, nullptr},
        {eHelmet, 7, "helmet_crusader"},
        {eWeapon, 0, "sword_metal"},
        {eWeapon, 15, "spade"},
        {eShield, 0, "shield_wood"},
        {eShield, 7, "shield_epic"},
        {eHelmet, 0, "helmet_metal"},
        {static_cast<eItemType>(-1), 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type) + " id " + std::to_string(c.id));
        const std::shared_ptr<ItemDef> def = Items::GetItemDef(c.type, c.id);
        if (c.ident == nullptr)
        {
            EXPECT_EQ(def, nullptr);
        }
        else
        {
            // Ends the test on a null pointer, so the reads below never dereference one.
            ASSERT_NE(def, nullptr);
            EXPECT_EQ(def->ident, c.ident);
            EXPECT_EQ(def->type, c.type);
            EXPECT_EQ(def->spriteId, c.id);
        }
    }
}

TEST_F(ItemsTest, EveryRecordIsFoundByItsKindAndNumber)
{
    const auto& all = Items::GetAll();
    ASSERT_EQ(all.size(), 32u);
    // Sets drop duplicates, so 32 entries after 32 inserts prove that no two records share a kind
    // and number, or an ident.
    std::set<std::pair<int, int>> keys;
    std::set<std::string> idents;
    for (const auto& def : all)
    {
        SCOPED_TRACE(def->ident);
        // Compares shared pointers: the lookup has to return this very record, not an equal copy.
        EXPECT_EQ(Items::GetItemDef(def->type, def->spriteId), def);
        keys.insert({def->type, def->spriteId});
        idents.insert(def->ident);
        EXPECT_EQ(def->amount, 1);
    }
    EXPECT_EQ(keys.size(), 32u);
    EXPECT_EQ(idents.size(), 32u);
}

TEST_F(ItemsTest, TableLayoutByKind)
{
    const auto& all = Items::GetAll();
    ASSERT_EQ(all.size(), 32u);
    // 16 weapons, then 8 shields, then 8 helmets, each numbered from 0 in table order.
    for (int i = 0; i < 32; ++i)
    {
        const ItemDef& def = *all[static_cast<size_t>(i)];
        SCOPED_TRACE(def.ident);
        if (i < 16)
        {
            EXPECT_EQ(def.type, eWeapon);
            EXPECT_EQ(def.spriteId, i);
            EXPECT_EQ(def.armor, 0.0f);
            EXPECT_GT(def.damage, 0.0f);
            EXPECT_EQ(def.guiHeightMultip, 1.0f);
        }
        else
        {
            EXPECT_EQ(def.type, i < 24 ? eShield : eHelmet);
            // Numbering starts again at 0 for helmets: position 23 gives 7, the last shield,
            // position 24 gives 0, the first helmet, and position 31 gives 7.
            EXPECT_EQ(def.spriteId, (i - 16) % 8);
            EXPECT_GT(def.armor, 0.0f);
            EXPECT_EQ(def.damage, 0.0f);
            EXPECT_EQ(def.damageInterval, 0.5f);
            EXPECT_EQ(def.range, 1.0f);
            EXPECT_EQ(def.projectileSpriteId, -1);
        }
    }
}

TEST_F(ItemsTest, OnlyBowAndSlingshotAreRanged)
{
    // Comparing whole sets catches an extra ranged item as well as a missing one. No projectile is
    // -1, not 0, because 0 is the bow's own projectile number.
    std::set<std::pair<std::string, int>> ranged;
    for (const auto& def : Items::GetAll())
        if (def->projectileSpriteId != -1) ranged.insert({def->ident, def->projectileSpriteId});
    const std::set<std::pair<std::string, int>> expected = {{"bow_wood", 0}, {"slingshot", 1}};
    EXPECT_EQ(ranged, expected);
}

TEST_F(ItemsTest, OnlyTwoHelmetsShiftTheirPreview)
{
    for (const auto& def : Items::GetAll())
    {
        SCOPED_TRACE(def->ident);
        if (def->ident == "helmet_emperor")
            EXPECT_EQ(def->guiHeightMultip, 0.33f);
        else if (def->ident == "helmet_crusader")
            EXPECT_EQ(def->guiHeightMultip, 0.1f);
        else
            EXPECT_EQ(def->guiHeightMultip, 1.0f);
    }
}

TEST_F(ItemsTest, SampleRowsHoldEveryField)
{
    struct Row
    {
        int pos;
        const char* ident;
        eItemType type;
        int spriteId;
        float armor, damage, damageInterval, range;
        int projectile;
        float guiHeight;
    };
    // Positions follow from the kind blocks: shield 6 is at 16 + 6 = 22 and helmet 6 at 24 + 6 =
    // 30. The floats can be compared exactly because they are stored literals, not results of
    // arithmetic.
    const Row rows[] = {
        {0, "sword_metal", eWeapon, 0, 0.0f, 14.0f, 0.55f, 1.0f, -1, 1.0f},
        {2, "bow_wood", eWeapon, 2, 0.0f, 11.0f, 1.2f, 6.0f, 0, 1.0f},
        {7, "hatchet", eWeapon, 7, 0.0f, 11.0f, 0.5f, 0.85f, -1, 1.0f},
        {9, "slingshot", eWeapon, 9, 0.0f, 9.0f, 1.2f, 4.0f, 1, 1.0f},
        {14, "pan", eWeapon, 14, 0.0f, 6.0f, 0.65f, 0.7f, -1, 1.0f},
        {22, "shield_metal_small", eShield, 6, 30.0f, 0.0f, 0.5f, 1.0f, -1, 1.0f},
        {30, "helmet_emperor", eHelmet, 6, 40.0f, 0.0f, 0.5f, 1.0f, -1, 0.33f},
    };
    const auto& all = Items::GetAll();
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.ident);
        const ItemDef& def = *all[static_cast<size_t>(r.pos)];
        EXPECT_EQ(def.ident, r.ident);
        EXPECT_EQ(def.type, r.type);
        EXPECT_EQ(def.spriteId, r.spriteId);
        EXPECT_EQ(def.armor, r.armor);
        EXPECT_EQ(def.damage, r.damage);
        EXPECT_EQ(def.damageInterval, r.damageInterval);
        EXPECT_EQ(def.range, r.range);
        EXPECT_EQ(def.projectileSpriteId, r.projectile);
        EXPECT_EQ(def.guiHeightMultip, r.guiHeight);
        EXPECT_EQ(def.amount, 1);
    }
}

TEST_F(ItemsTest, StarRatingOfEveryItem)
{
    // Listed in table order, so the index alone pairs a row with its record; moving an item in the
    // catalogue fails here on its ident.
    const std::pair<const char*, int> expected[32] = {
        {"sword_metal", 4},
        {"spear_wood", 3},
        {"bow_wood", 3},
        {"club_wooden", 2},
        {"sword_short", 3},
        {"knife", 3},
        {"sword_pointy", 3},
        {"hatchet", 3},
        {"axe", 4},
        {"slingshot", 2},
        {"sword_long", 4},
        {"sword_thin", 3},
        {"fork", 2},
        {"stick_pointy", 3},
        {"pan", 2},
        {"spade", 2},
        {"shield_wood", 3},
        {"shield_metal", 4},
        {"shield_wood_small", 3},
        {"shield_pot", 2},
        {"shield_flower", 1},
        {"shield_log", 2},
        {"shield_metal_small", 3},
        {"shield_epic", 5},
        {"helmet_metal", 2},
        {"helmet_metal_studded", 2},
        {"helmet_metal_big", 3},
        {"helmet_straw", 1},
        {"helmet_pointy", 3},
        {"helmet_visor", 3},
        {"helmet_emperor", 4},
        {"helmet_crusader", 5},
    };
    const auto& all = Items::GetAll();
    ASSERT_EQ(all.size(), 32u);
    for (size_t i = 0; i < 32; ++i)
    {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(all[i]->ident, expected[i].first);
        EXPECT_EQ(all[i]->GetStarRating(), expected[i].second);
    }
}

// Records made outside the catalogue: the rating must settle the ends without undefined casts.
TEST(ItemDefTest, StarRatingClampsAndHandlesOddRecords)
{
    struct Case
    {
        const char* what;
        eItemType type;
        float armor, damage, damageInterval, range;
        int stars;
    };
    // The zero intervals are the delicate rows: damage over interval would be infinite for 10 / 0
    // and NaN for 0 / 0, and converting either to an integer is undefined. They have to settle at
    // 5 and 1 stars. The helmet rows stand on both sides of a rounding step: 18 still gives 2
    // stars, 18.75 gives 3.
    const Case cases[] = {
        {"no kind", eMAX, 50.0f, 100.0f, 0.1f, 10.0f, 1},
        {"huge weapon capped", eWeapon, 0.0f, 500.0f, 0.1f, 10.0f, 5},
        {"zero interval", eWeapon, 0.0f, 10.0f, 0.0f, 1.0f, 5},
        {"zero interval, no damage", eWeapon, 0.0f, 0.0f, 0.0f, 1.0f, 1},
        {"harmless weapon", eWeapon, 0.0f, 0.0f, 1.0f, 0.0f, 1},
        {"negative armour", eShield, -100.0f, 0.0f, 0.5f, 1.0f, 1},
        {"armour just below 3 stars", eHelmet, 18.0f, 0.0f, 0.5f, 1.0f, 2},
        {"armour at half step", eHelmet, 18.75f, 0.0f, 0.5f, 1.0f, 3},
        {"huge armour capped", eShield, 1000.0f, 0.0f, 0.5f, 1.0f, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ItemDef def("test_item", c.type, 0, 1.0f, c.armor, c.damage, c.damageInterval, c.range, -1);
        EXPECT_EQ(def.GetStarRating(), c.stars);
    }
}

TEST(ItemDefTest, ConstructorStoresArgumentsAndStartsWithOneCopy)
{
    // Every number differs from the others, so two swapped constructor arguments can't cancel out
    // unnoticed.
    const ItemDef def("x_item", eShield, 6, 0.25f, 12.5f, 3.0f, 0.75f, 2.5f, 4);
    EXPECT_EQ(def.ident, "x_item");
    EXPECT_EQ(def.type, eShield);
    EXPECT_EQ(def.spriteId, 6);
    EXPECT_EQ(def.guiHeightMultip, 0.25f);
    EXPECT_EQ(def.armor, 12.5f);
    EXPECT_EQ(def.damage, 3.0f);
    EXPECT_EQ(def.damageInterval, 0.75f);
    EXPECT_EQ(def.range, 2.5f);
    EXPECT_EQ(def.projectileSpriteId, 4);
    EXPECT_EQ(def.amount, 1);
}

TEST_F(ItemsTest, RandomItemIsTheRecordAtTheDrawnPosition)
{
    const std::pair<int, const char*> cases[] = {
        {31, "helmet_crusader"}, {0, "sword_metal"}, {16, "shield_wood"}};
    for (const auto& [draw, ident] : cases)
    {
        SCOPED_TRACE(ident);
        // The first scripted value picks the item; the 5 is a spare that a second draw would use
        // up, leaving 0 instead of 1.
        Random::Script({static_cast<double>(draw), 5});
        const std::shared_ptr<ItemDef> def = Items::GetRandomItemDef();
        EXPECT_EQ(Random::ScriptLeft(), 1u); // exactly one draw
        // Cleared before the assertion below, which returns on failure and would otherwise leave
        // the spare value to the next test.
        Random::ClearScript();
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->ident, ident);
        EXPECT_EQ(def, Items::GetAll()[static_cast<size_t>(draw)]);
    }
}

TEST_F(ItemsTest, HandedOutRecordsAreSharedAndSurviveInit)
{
    const std::shared_ptr<ItemDef> held = Items::GetItemDef(eWeapon, 8);
    ASSERT_NE(held, nullptr);
    held->amount = 3;
    EXPECT_EQ(Items::GetItemDef(eWeapon, 8)->amount, 3); // the catalogue's own record changed

    // Init builds new records instead of resetting the old ones, so a pointer taken earlier keeps
    // its amount of 3 but no longer belongs to the catalogue.
    Items::Init();
    const std::shared_ptr<ItemDef> fresh = Items::GetItemDef(eWeapon, 8);
    ASSERT_NE(fresh, nullptr);
    // The held pointer keeps the old record alive, so its address can't be reused and differing
    // pointers really mean differing records.
    EXPECT_NE(fresh, held);
    EXPECT_EQ(fresh->amount, 1);
    EXPECT_EQ(held->amount, 3);
    EXPECT_EQ(held->ident, "axe");
}
