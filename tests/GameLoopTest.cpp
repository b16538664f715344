// The campaign state: new and restored campaigns, the day seed, healing, scavenging, recruiting
// and item moves between soldiers and the spare-item list.
#include <gtest/gtest.h>

#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "data/Items.h"
#include "data/Soldiers.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "support/FreshGame.h"

namespace
{
// The campaign state and the map stand on separate objects of one scene, and the fixture never
// joins them. Tests of looting and of a new day depend on the loop reaching the map by itself.
class GameLoopTest : public ::testing::Test
{
protected:
    FreshGame fresh;
    Scene scene{fresh.Get()};
    GameLoop* loop = nullptr;
    GUIMap* map = nullptr;

    void SetUp() override
    {
        SceneObject* hub = scene.CreateObject("GameLogic");
        loop = hub->AddComponent<GameLoop>();
        SceneObject* mapObj = scene.CreateObject("map");
        map = mapObj->AddComponent<GUIMap>();
        map->m_bottomLeftCorner = {-40, -40, 0};
        map->m_upRightCorner = {40, 40, 0};
        scene.Commit();
    }

    // Day 0 without lists asks Init for a new campaign, and a null sector table asks the map for a
    // new one. Init runs while the map has no table yet, so its recovery step draws no random
    // numbers.
    void NewCampaign()
    {
        loop->Init(0, nullptr, nullptr);
        map->InitMap(nullptr, GUIMap::c_startSector);
    }

    // One soldier per hp value, in the order given; 0 makes a fallen one. The list is returned so
    // that a test can keep it and see the changes the loop makes to it.
    std::shared_ptr<SoldierList> Roster(std::initializer_list<int> a_hp)
    {
        auto list = std::make_shared<SoldierList>();
        int i = 0;
        for (int hp : a_hp)
        {
            auto s = std::make_shared<SoldierDef>("s" + std::to_string(i++), 1, 0, 0, -1, -1);
            s->m_hp = hp;
            list->push_back(s);
        }
        return list;
    }

    // Joins ident and amount, such as shield_wood_smallx2, so one comparison covers order, kind
    // and count. The item list is used without a null check, so Init has to come first.
    std::vector<std::string> ItemIdents() const
    {
        std::vector<std::string> out;
        for (auto& e : *loop->GetUnusedItems())
            out.push_back(e->ident + "x" + std::to_string(e->amount));
        return out;
    }
};
} // namespace

TEST_F(GameLoopTest, NewCampaignStartsOnDayOneWithTheThreeTableSoldiersSeededWith46)
{
    EXPECT_FALSE(loop->IsGameActive());
    loop->Init(0, nullptr, nullptr);
    EXPECT_EQ(loop->GetDay(), 1);
    ASSERT_EQ(loop->GetSoldiers()->size(), 3u);
    EXPECT_EQ((*loop->GetSoldiers())[0]->m_name, "Ironfist");
    EXPECT_EQ((*loop->GetSoldiers())[1]->m_name, "Woody");
    EXPECT_EQ((*loop->GetSoldiers())[2]->m_name, "Bob S. Pants");
    // Since the roster holds the catalogue's own record, a change to the soldier, such as lost hp,
    // is also seen through GetSoldierDef.
    EXPECT_EQ((*loop->GetSoldiers())[0], Soldiers::GetSoldierDef(0)) << "the catalogue's own record";
    for (auto& s : *loop->GetSoldiers())
        EXPECT_EQ(s->m_hp, 100);
    EXPECT_TRUE(loop->GetUnusedItems()->empty());
    EXPECT_TRUE(loop->IsGameActive());

    // No map table yet, so the day's recovery drew nothing: the generator stands right after seed 46.
    const uint32_t next = Random::NextUInt();
    // The seed 46 is day 1 + 3 soldiers + 0 items + 42. The generator's next value is taken first
    // and then compared with the first one after seeding again; a single draw in between would
    // make them differ.
    Random::InitState(46);
    EXPECT_EQ(next, Random::NextUInt());
}

TEST_F(GameLoopTest, RestoredCampaignKeepsItsDayAndTakesTheVeryListsHandedOver)
{
    // The fallen soldier counts towards the five that go into the seed.
    auto roster = Roster({100, 50, 0, 10, 100});
    auto items = std::make_shared<ItemList>();
    items->push_back(Items::GetItemDef(eWeapon, 3));
    items->push_back(Items::GetItemDef(eShield, 1));
    items->back()->amount = 3;
    loop->Init(7, roster, items);
    EXPECT_EQ(loop->GetDay(), 7);
    // Pointer comparison: the loop works on the caller's lists, so what it adds or removes later
    // appears in them too.
    EXPECT_EQ(loop->GetSoldiers(), roster);
    EXPECT_EQ(loop->GetUnusedItems(), items);
    // Seed 7 + 5 soldiers + 2 entries (not 4 copies) + 42.
    const uint32_t next = Random::NextUInt();
    // Counting the three shields one by one would give 58 instead of 56.
    Random::InitState(56);
    EXPECT_EQ(next, Random::NextUInt());
}

TEST_F(GameLoopTest, HealingCapsAtHundredAndLeavesTheFallen)
{
    loop->Init(3, Roster({95, 0, 50}), nullptr);
    // 95 + 10 is cut to 100, 50 becomes 60, and the 0 stays, so healing never brings a soldier
    // back.
    loop->HealSoldiers(10);
    std::vector<int> hp;
    for (auto& s : *loop->GetSoldiers())
        hp.push_back(s->m_hp);
    EXPECT_EQ(hp, (std::vector<int>{100, 0, 60}));
}

TEST_F(GameLoopTest, CountsOfAliveHurtAndFirstAlive)
{
    // These calls have to work without a roster too, since no campaign has been started yet.
    EXPECT_EQ(loop->GetAliveSoldierCount(), 0);
    EXPECT_EQ(loop->GetHurtSoldierCount(), 0);
    EXPECT_EQ(loop->GetFirstAliveSoldierIndex(), 0);
    // Hurt means alive and below 70: 69 and 1 count, 70 does not, and neither do the two fallen.
    // The first living soldier is at position 1.
    loop->Init(2, Roster({0, 69, 70, 0, 1}), nullptr);
    EXPECT_EQ(loop->GetAliveSoldierCount(), 3);
    EXPECT_EQ(loop->GetHurtSoldierCount(), 2);
    EXPECT_EQ(loop->GetFirstAliveSoldierIndex(), 1);
    // Positions run over the whole roster, the fallen included. One past the end or below zero
    // gives null.
    EXPECT_EQ(loop->GetSoldier(4)->m_hp, 1);
    EXPECT_EQ(loop->GetSoldier(5), nullptr);
    EXPECT_EQ(loop->GetSoldier(-1), nullptr);
}

// The two chances are in percent. The expected results hold for each of the repeated rounds, so a
// case must use chances that leave nothing to luck: 0, or 100 and more.
struct ScavengeCase
{
    int loot, recruit;
    std::vector<int> rosterHp;
    bool expectItem, expectRecruit;
};

class Scavenging : public GameLoopTest, public ::testing::WithParamInterface<ScavengeCase>
{
};

TEST_P(Scavenging, ChancesAndTheSquadLimitDecideAndThePlayerSectorIsConsumed)
{
    const ScavengeCase& c = GetParam();
    NewCampaign();
    auto roster = std::make_shared<SoldierList>();
    for (size_t i = 0; i < c.rosterHp.size(); ++i)
    {
        roster->push_back(Soldiers::GetSoldierDef(static_cast<int>(i)));
        roster->back()->m_hp = c.rosterHp[i];
    }
    loop->Init(5, roster, nullptr);
    // The same table is handed back in, so only the squad's place changes.
    map->InitMap(map->GetSectors(), 57); // squad on sector 57: recruit 100, loot 100
    ASSERT_EQ(map->GetClearedSectorCount(), 1);
    // Twenty rounds with different draws show that the outcome does not depend on the generator,
    // and they also use up the sector's chances completely.
    for (int i = 0; i < 20; ++i)
    {
        // The last finds stay until they are reset; without this a find from the round before
        // would pass for a new one.
        loop->ResetNewItem();
        loop->ResetNewRecruit();
        const size_t rosterBefore = roster->size();
        loop->LootAndRecruit(c.loot, c.recruit);
        EXPECT_EQ(loop->GetNewItem() != nullptr, c.expectItem);
        EXPECT_EQ(loop->GetNewRecruit() != nullptr, c.expectRecruit);
        // Four living soldiers leave room for one more under the limit of five, five do not. The
        // roster gains a fallen soldier in each successful round and grows far past five entries,
        // yet recruiting goes on because only the living count.
        EXPECT_EQ(roster->size(), rosterBefore + (c.expectRecruit ? 1 : 0));
        if (c.expectRecruit) roster->back()->m_hp = 0; // keep the squad size for the next round
    }
    // Checked in each case, so also where a chance of 0 was passed or the squad was full:
    // searching uses the sector up whether or not anything is found.
    EXPECT_EQ(map->GetSector(57)->m_lootChance, 10) << "consumed down to its floor";
    EXPECT_EQ(map->GetSector(57)->m_recruitChance, 15);
}

// One cleared sector besides the start lets the squad grow to 5 living soldiers.
INSTANTIATE_TEST_SUITE_P(Cases, Scavenging,
                         ::testing::Values(ScavengeCase{100, 0, {100, 100, 100}, true, false},
                                           ScavengeCase{0, 100, {100, 100, 100, 100}, false, true},
                                           ScavengeCase{0, 100, {100, 100, 100, 100, 100}, false, false},
                                           ScavengeCase{
                                               0, 100, {100, 100, 100, 100, 100, 0, 0}, false, false},
                                           ScavengeCase{150, 150, {100, 0, 100}, true, true}));

TEST_F(GameLoopTest, LootAndRecruitDrawsLootThenRecruitRollThenTheItem)
{
    NewCampaign();
    // loot roll 49 < 50 succeeds, recruit roll 50 fails, then the item draw picks position 31.
    Random::Script({49, 50, 31});
    loop->LootAndRecruit(50, 50);
    ASSERT_NE(loop->GetNewItem(), nullptr);
    EXPECT_EQ(loop->GetNewItem()->ident, "helmet_crusader");
    EXPECT_EQ(loop->GetNewRecruit(), nullptr);
    // An empty script shows that no draw was skipped.
    EXPECT_EQ(Random::ScriptLeft(), 0u);
}

TEST_F(GameLoopTest, RecruitingRedrawsTakenNamesAndStopsAtTwentyFourAlive)
{
    loop->Init(0, nullptr, nullptr);
    // Positions 0 and 1 are taken (Ironfist, Woody): both are redrawn, then 5 joins.
    Random::Script({0, 1, 5});
    auto r = loop->AddRandomSoldier();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_name, Soldiers::GetSoldierDef(5)->m_name);
    // The recruit joins at the end of the roster, as the very record that is returned.
    EXPECT_EQ(loop->GetSoldiers()->back(), r);

    auto full = std::make_shared<SoldierList>();
    for (int i = 0; i < 24; ++i)
        full->push_back(Soldiers::GetSoldierDef(i));
    // All 24 are alive, which is the limit, so the call gives null and leaves the roster alone.
    loop->Init(4, full, nullptr);
    EXPECT_EQ(loop->AddRandomSoldier(), nullptr);
    EXPECT_EQ(full->size(), 24u);
}

TEST_F(GameLoopTest, RecruitingFindsTheLastFreeTableNameThenFallsBackToTheGenerator)
{
    auto roster = std::make_shared<SoldierList>();
    // The table is read before the loop is started, so it is set up by hand here.
    Soldiers::Init();
    for (int i = 0; i < 72; ++i)
        if (i != 40) roster->push_back(Soldiers::GetSoldierDef(i));
    for (auto& s : *roster)
        s->m_hp = 0; // fallen, so the alive limit does not stop recruiting
    loop->Init(9, roster, nullptr);
    // 3 and 70 are taken and drawn again; 40 is the one position left free. Its soldier brings the
    // roster to 72.
    Random::Script({3, 70, 40});
    auto r = loop->AddRandomSoldier();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_name, "Uncle Charly");
    EXPECT_EQ(roster->size(), 72u);

    // All 72 table positions are now in use, so drawing from the table again could never end.
    // These values feed the name generator instead.
    Random::Script({0, 133, 0, 15, -1, 6});
    auto g = loop->AddRandomSoldier();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_name, "Alfred Zed") << "72 or more in the roster: the name generator";
}

TEST_F(GameLoopTest, SpareItemsCountCopiesInOneEntryAndLeaveAtZero)
{
    loop->Init(0, nullptr, nullptr);
    loop->AddItemToInventory(eShield, 2);
    loop->AddItemToInventory(eShield, 2);
    loop->AddItemToInventory(eWeapon, -1); // an empty slot adds nothing
    loop->AddItemToInventory(eMAX, 0);
    EXPECT_EQ(ItemIdents(), (std::vector<std::string>{"shield_wood_smallx2"}));
    // The amount is kept in the catalogue's own record, not in a copy made for the list.
    EXPECT_EQ((*loop->GetUnusedItems())[0], Items::GetItemDef(eShield, 2));
    // Each call takes one copy away. The first leaves the entry with an amount of 1, the second
    // removes it.
    loop->RemoveItemFromInventory(0);
    loop->RemoveItemFromInventory(0);
    EXPECT_TRUE(loop->GetUnusedItems()->empty());

    std::vector<std::string> lines;
    // The callback writes into a local vector, so it has to be unsubscribed before the test ends.
    const int id = Log::Subscribe([&](LogLevel, const std::string& a_line) { lines.push_back(a_line); });
    loop->AddItemToInventory(eWeapon, 0);
    loop->AddItemToInventory(eWeapon, 1);
    loop->AddItemToInventory(eWeapon, 2);
    // Only positions 0 to 2 exist. The call removes nothing and writes a single log line.
    loop->RemoveItemFromInventory(5);
    Log::Unsubscribe(id);
    EXPECT_EQ(loop->GetUnusedItems()->size(), 3u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "tried to remove item from inventory that wasn't there, index: 5");
}

TEST_F(GameLoopTest, EquippingSwapsTheWornItemIntoTheList)
{
    auto roster = Roster({100});
    (*roster)[0]->m_weaponId = 4; // sword_short
    loop->Init(3, roster, std::make_shared<ItemList>());
    loop->AddItemToInventory(eWeapon, 8); // one axe
    // Soldier 0 takes the item at list position 0. The only axe leaves the list and its entry goes
    // with it, while the sword he wore is added.
    loop->AssignItemToPlayer(0, 0);
    EXPECT_EQ((*roster)[0]->m_weaponId, 8);
    EXPECT_EQ(ItemIdents(), (std::vector<std::string>{"sword_shortx1"}));

    // Equipping what the soldier wears already changes nothing.
    loop->AddItemToInventory(eWeapon, 8);
    loop->AssignItemToPlayer(0, 1);
    EXPECT_EQ((*roster)[0]->m_weaponId, 8);
    EXPECT_EQ(ItemIdents(), (std::vector<std::string>{"sword_shortx1", "axex1"}));

    // Bad positions do nothing.
    loop->AssignItemToPlayer(1, 0);
    // The list has two entries and the roster one soldier, so each of these calls has one position
    // out of range.
    loop->AssignItemToPlayer(0, 2);
    loop->AssignItemToPlayer(-1, 0);
    EXPECT_EQ(ItemIdents(), (std::vector<std::string>{"sword_shortx1", "axex1"}));
}

TEST_F(GameLoopTest, AFallenSoldiersItemsReturnHelmetShieldWeaponInThatOrder)
{
    auto roster = Roster({0});
    (*roster)[0]->m_weaponId = 2;
    (*roster)[0]->m_shieldId = 3;
    (*roster)[0]->m_helmetId = 4;
    auto items = std::make_shared<ItemList>();
    loop->Init(3, roster, items);
    // A shield of the same kind is already spare, so the returned one raises that entry to 2
    // instead of adding another. The helmet standing before the bow shows the order of return.
    loop->AddItemToInventory(eShield, 3);
    loop->RemoveItemsFromPlayer(0);
    EXPECT_EQ(ItemIdents(), (std::vector<std::string>{"shield_potx2", "helmet_pointyx1", "bow_woodx1"}));
    EXPECT_EQ((*roster)[0]->m_weaponId, -1);
    EXPECT_EQ((*roster)[0]->m_shieldId, -1);
    EXPECT_EQ((*roster)[0]->m_helmetId, -1);
    // The slots were set to -1, the empty value, by the first call, so a second one cannot hand
    // out the items twice.
    loop->RemoveItemsFromPlayer(0); // nothing left to return
    EXPECT_EQ(items->size(), 3u);
}

TEST_F(GameLoopTest, NewDayAdvancesReseedsThenLetsTheMapRecover)
{
    NewCampaign();
    // Low chances on some free sectors, so the recovery has draws to make.
    map->GetSector(56)->m_recruitChance = 32;
    // Both chances are at or below 32, the highest value that still recovers.
    map->GetSector(56)->m_lootChance = 5;
    map->InitMap(map->GetSectors(), 56);
    // Taken after InitMap, so the copies already contain anything that call changed, and only the
    // new day lies between them and the values checked below.
    std::vector<int> recruit, loot;
    for (auto& sq : *map->GetSectors())
    {
        recruit.push_back(sq->m_recruitChance);
        loot.push_back(sq->m_lootChance);
    }

    EXPECT_EQ(loop->NewDay(), 2);

    // The same recovery worked out by hand from seed 2 + 3 + 0 + 42 = 47.
    Random::InitState(47);
    // The order has to match the map's: sectors by rising index, recruit before loot. Any other
    // order would hand the same random numbers to different chances.
    for (int i = 0; i < GUIMap::c_sectorCount; ++i)
    {
        const MapSquare& sq = *map->GetSector(i);
        // Impassable and enemy-held sectors do not recover and use no random number, so drawing
        // for them here would shift all later values.
        if (!sq.m_passable || sq.m_enemyForce != 0) continue;
        if (recruit[i] <= 32) recruit[i] += Random::Range(0, 2);
        if (loot[i] <= 32) loot[i] += Random::Range(0, 2);
        EXPECT_EQ(sq.m_recruitChance, recruit[i]) << i;
        EXPECT_EQ(sq.m_lootChance, loot[i]) << i;
    }
}

TEST_F(GameLoopTest, TheBattleSectorIsTheMapsOwnRecordAndOutlivesTheTable)
{
    NewCampaign();
    const MapSquareRef selected = map->GetSelectedSector();
    ASSERT_NE(selected, nullptr);
    ASSERT_GT(selected->m_enemyForce, 0);
    loop->InitBattle(selected);
    EXPECT_EQ(loop->GetBattleSector(), map->GetSector(57)) << "the very record, not a copy";

    // A change through the map is seen through the campaign state.
    ASSERT_TRUE(map->SetPlayerSector(57));
    EXPECT_EQ(loop->GetBattleSector()->m_enemyForce, 0);

    // A new map replaces the table; the campaign state still holds its record.
    map->InitMap(nullptr, GUIMap::c_startSector);
    ASSERT_NE(loop->GetBattleSector(), nullptr);
    EXPECT_NE(loop->GetBattleSector(), map->GetSector(57));
    EXPECT_EQ(loop->GetBattleSector()->m_enemyForce, 0);
    // The new table has its own record for 57 with an enemy force of 1, so the 0 above can only
    // come from the old one.
    EXPECT_EQ(map->GetSector(57)->m_enemyForce, 1);
}
