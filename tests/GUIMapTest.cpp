// The sector map: the fixed new map, selection and neighbours, the information texts, markers and
// fog, chance consumption and recovery, the enemy's reconquest, and taps through the button layer.
#include <gtest/gtest.h>

#include "SettledView.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "data/Soldiers.h"
#include "localisation/LNG.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessAudio.h"
#include "presentation/AudioBox.h"
#include "presentation/GUI3dMaster.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "scene/MapScreen.h"
#include "support/FreshGame.h"

namespace
{
// The real in-game screen, with a new campaign started on it.
class GUIMapTest : public ::testing::Test
{
protected:
    // Declared before the scene because members are initialised in declaration order and the scene
    // is built from fresh.Get().
    FreshGame fresh;
    Scene scene{fresh.Get()};
    GUIMap* map = nullptr;
    GameLoop* loop = nullptr;

    // The order matters: the components exist only after Build, the camera move must follow the
    // first frame, which would otherwise put the camera back on the menu, and the campaign is set
    // up before the map. The asserts stop a test here, before a null pointer is used.
    void SetUp() override
    {
        GameScene::Build(scene);
        map = scene.FindComponent<GUIMap>();
        loop = scene.FindComponent<GameLoop>();
        ASSERT_NE(map, nullptr);
        ASSERT_NE(loop, nullptr);
        scene.Tick(1.0f / 60); // the start-up puts the camera on the menu
        scene.FindComponent<GUIMainMenu>()->MoveCamera(CameraViews::c_ingame, false);
        loop->Init(0, nullptr, nullptr);
        // Passing no table makes the map start from its fixed new layout. The squad then stands on
        // 56 with the neighbour 57 already selected, and the tests below rely on that state.
        map->InitMap(nullptr, GUIMap::c_startSector);
    }

    // The raw label text, colour markup included, so the expectations check the colour along with
    // the number.
    std::string Info() const
    {
        return scene.FindObject("sector_info_text")->GetComponent<TextLabel>()->m_text;
    }
    std::string Caption() const
    {
        return scene.FindObject("action_caption")->GetComponent<TextLabel>()->m_text;
    }
    // Gives false both when no such button exists and when its own active flag is off. The
    // callback returns true only until the button has been found.
    bool ActionShown() const
    {
        SceneObject* b = nullptr;
        scene.Walk(
            [&](SceneObject& o)
            {
                if (o.GetName() == "BtnBattleTravel") b = &o;
                return b == nullptr;
            });
        return b && b->IsActiveSelf();
    }
    // Sector indices run row by row, eight to a row: 57 becomes column 57 % 8 = 1 and row 57 / 8 =
    // 7.
    void Select(int a_sector) { map->SelectSector(a_sector % 8, a_sector / 8); }
    void SetRoster(std::initializer_list<int> a_hp)
    {
        auto roster = std::make_shared<SoldierList>();
        for (int hp : a_hp)
        {
            roster->push_back(std::make_shared<SoldierDef>("s", 1, 0, 0, -1, -1));
            roster->back()->m_hp = hp;
        }
        loop->Init(loop->GetDay(), roster, nullptr);
    }
    // A tap at a world point through the real pointer path.
    void TapWorld(const Vec3& a_world)
    {
        // The screen point depends on where the camera is, so the view has to be at rest before
        // the world point is projected.
        WaitForSettledView(scene);
        const Vec3 s = scene.GetMainCamera()->WorldToScreenPoint(a_world);
        scene.Input().BeginFrame({{s.x, s.y}, true, false}, 1080, 1920);
        scene.Tick(1.0f / 60);
        // The release gets a frame of its own, so that the next tap counts as a new press.
        scene.Input().BeginFrame({{s.x, s.y}, false, false}, 1080, 1920);
        scene.Tick(1.0f / 60);
    }
    // Fog pieces are counted as the children of the map object, so anything else parented there
    // would change this number.
    int FogCount() const { return static_cast<int>(map->GetObject().GetChildCount()); }
};
} // namespace

TEST_F(GUIMapTest, NewMapHasTheFixedTableAndItsCounts)
{
    auto table = GUIMap::CreateNewMapTable();
    ASSERT_EQ(table->size(), 64u);
    std::vector<int> impassable;
    for (int i = 0; i < 64; ++i)
        if (!(*table)[i]->m_passable) impassable.push_back(i);
    // These 19 of the 64 squares are impassable, which leaves 45 that can be entered.
    EXPECT_EQ(impassable,
              (std::vector<int>{0, 1, 2, 6, 7, 8, 9, 10, 14, 15, 16, 17, 23, 24, 25, 31, 32, 39, 40}));
    const MapSquare& s4 = *(*table)[4];
    EXPECT_EQ(s4.m_enemyForce, 21);
    EXPECT_EQ(s4.m_recruitChance, 80);
    EXPECT_EQ(s4.m_lootChance, 100);
    const MapSquare& s47 = *(*table)[47];
    EXPECT_EQ(s47.m_enemyForce, 3);
    EXPECT_EQ(s47.m_recruitChance, 31);
    EXPECT_EQ(s47.m_lootChance, 20);

    // Of the 45 passable squares the counts leave one free one out: nothing counts as cleared
    // although the squad already stands on the free sector 56. Entering 57 moves one sector from
    // the enemy count to the cleared count, 44 to 43 and 0 to 1, while the passable total stays.
    EXPECT_EQ(map->GetClearedSectorCount(), 0);
    EXPECT_EQ(map->GetPassableSectorCount(), 44);
    EXPECT_EQ(map->GetEnemySectorCount(), 44);
    map->SetPlayerSector(57);
    EXPECT_EQ(map->GetClearedSectorCount(), 1);
    EXPECT_EQ(map->GetPassableSectorCount(), 44);
    EXPECT_EQ(map->GetEnemySectorCount(), 43);
}

TEST_F(GUIMapTest, NewGameSelectsTheAttackOnSector57WithMarkersAndFog)
{
    EXPECT_EQ(map->GetPlayerSectorIndex(), 56);
    EXPECT_EQ(map->GetSelectedSectorIndex(), 57);
    EXPECT_EQ(Caption(), "Attack");
    EXPECT_EQ(Info(), "Enemies:\n<color=#66FF66>1</color>\nRecruit Chance:\n<color=#66FF66>100 %</color>\n"
                      "Loot Chance:\n<color=#66FF66>100 %</color>");
    EXPECT_TRUE(ActionShown());

    // 57 and 48 carry enemy markers, no neutral marker is placed, every other enemy sector is fogged.
    auto at = [&](const char* a_name) { return scene.FindObject(a_name)->GetPosition(); };
    EXPECT_EQ(at("marker_enemy_0"), map->GetCellAnchor(0, 6)); // 48 comes first in index order
    EXPECT_EQ(at("marker_enemy_1"), map->GetCellAnchor(1, 7));
    EXPECT_EQ(at("marker_player"), map->GetCellAnchor(0, 7));
    // A marker that is not in use is parked at height 1000 instead of being removed, so it can
    // still be found by name.
    EXPECT_EQ(at("marker_neutral_0").y, 1000);
    EXPECT_EQ(at("marker_enemy_2").y, 1000);
    // 44 enemy sectors less the two marked neighbours, 57 and 48, leave 42 under fog.
    EXPECT_EQ(FogCount(), 42);
    EXPECT_EQ(at("map_selector"), map->GetCellAnchor(1, 7));

    // Redrawing replaces the fog rather than adding to it.
    map->UpdateAvailableSectors(-1);
    // A frame passes before the count so that old pieces whose removal is deferred are not counted
    // with the new ones.
    scene.Tick(1.0f / 60);
    EXPECT_EQ(FogCount(), 42);
}

struct SelectCase
{
    const char* what;
    int player;
    int selected;
    // One soldier is made for each entry, with the entry as his hit points. An empty list keeps
    // the roster of the new campaign.
    std::vector<int> rosterHp;
    const char* infoStart; // "" = empty info
    const char* caption;   // nullptr = action button hidden
};

// Each case runs on a newly constructed fixture, so sectors cleared by one case are held again in
// the next.
class Selection : public GUIMapTest, public ::testing::WithParamInterface<SelectCase>
{
};

TEST_P(Selection, ShowsWhatIsKnownAndTheRightAction)
{
    const SelectCase& c = GetParam();
    if (!c.rosterHp.empty())
    {
        // The roster is replaced before the selection because the information text is written when
        // a sector is selected, and both the colour of the enemy count and the hint to heal depend
        // on the soldiers.
        auto roster = std::make_shared<SoldierList>();
        for (int hp : c.rosterHp)
        {
            roster->push_back(std::make_shared<SoldierDef>("s", 1, 0, 0, -1, -1));
            roster->back()->m_hp = hp;
        }
        loop->Init(1, roster, nullptr);
    }
    // Puts the squad there directly, without asking for a neighbouring sector, and frees the
    // sector. From 56 it can go straight to 58, which leaves 57 in enemy hands.
    ASSERT_TRUE(map->SetPlayerSector(c.player));
    Select(c.selected);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the text begins with infoStart. Whatever follows the prefix is not checked.
    EXPECT_EQ(Info().rfind(c.infoStart, 0), 0u) << c.what << ": " << Info();
    EXPECT_EQ(ActionShown(), c.caption != nullptr) << c.what;
    if (c.caption)
    {
        EXPECT_EQ(Caption(), c.caption) << c.what;
    }
}

// The action needs the own sector or a neighbour, while the text depends on who holds the sector:
// two steps away an enemy sector hides its numbers and a free one shows them. The colour compares
// living soldiers with enemies, so three soldiers see 1 in green, 2 in yellow and 4 in red.
// Sectors 55 and 56 differ by one in index but lie at column 7 of row 6 and column 0 of row 7, so
// they do not touch.
INSTANTIATE_TEST_SUITE_P(
    Cases, Selection,
    ::testing::Values(
        SelectCase{
            "own sector, nobody hurt", 56, 56, {}, "Move on or rest to scavenge.\nRecruit Chance:", "Rest"},
        SelectCase{"own sector, someone hurt",
                   56,
                   56,
                   {100, 69},
                   "<color=#FFFF66>Rest one day to heal up.</color>",
                   "Rest"},
        SelectCase{"impassable", 56, 40, {}, "Sector is impassable.", nullptr},
        SelectCase{"enemy two steps away", 56, 58, {}, "Sector is too far away.", nullptr},
        SelectCase{
            "free sector two steps away", 58, 56, {}, "Enemies:\n<color=#66FF66>0</color>\nRecruit", nullptr},
        SelectCase{"free neighbour", 57, 56, {}, "Enemies:\n<color=#66FF66>0</color>", "Travel"},
        SelectCase{"3 alive against 2: yellow",
                   56,
                   48,
                   {100, 100, 100},
                   "Enemies:\n<color=#FFFF66>2</color>",
                   "Attack"},
        SelectCase{"3 alive against 4: red",
                   58,
                   59,
                   {100, 100, 100},
                   "Enemies:\n<color=#FF6666>4</color>",
                   "Attack"},
        SelectCase{"3 alive against 1: green",
                   56,
                   57,
                   {100, 100, 100},
                   "Enemies:\n<color=#66FF66>1</color>",
                   "Attack"},
        SelectCase{"no wrap from column 7", 55, 56, {}, "Enemies:\n<color=#66FF66>0</color>", nullptr},
        SelectCase{"no wrap into column 7", 56, 55, {}, "Sector is too far away.", nullptr}));

TEST_F(GUIMapTest, FreeSectorFarAwayShowsItsChancesWithoutAction)
{
    // Both 57 and 58 are free afterwards, so a chain of free sectors leads back to 56. That still
    // does not offer travel, because only a direct neighbour counts.
    map->SetPlayerSector(57);
    map->SetPlayerSector(58);
    Select(56);
    EXPECT_NE(Info().find("Recruit Chance"), std::string::npos);
    EXPECT_FALSE(ActionShown());
}

TEST_F(GUIMapTest, NeighbourRuleNeverWrapsAcrossRowEnds)
{
    // Sector 56 is column 0 of row 7. It touches 57 beside it and 48 in row 6; 49 is only diagonal
    // to it, and a sector is not its own neighbour.
    EXPECT_TRUE(GUIMap::IsNeighbour(57, 56));
    EXPECT_TRUE(GUIMap::IsNeighbour(48, 56));
    EXPECT_FALSE(GUIMap::IsNeighbour(56, 55)) << "column 0 of the next row";
    EXPECT_FALSE(GUIMap::IsNeighbour(55, 56)) << "column 7 of the previous row";
    EXPECT_FALSE(GUIMap::IsNeighbour(49, 56));
    EXPECT_FALSE(GUIMap::IsNeighbour(56, 56));
}

TEST_F(GUIMapTest, SetPlayerSectorRejectsBadSectorsAndClearsTheEnteredOne)
{
    // -1 and 64 lie just outside the valid range 0 to 63, 1000 far outside, and 40 is a real
    // sector that is impassable.
    for (int bad : {-1, 64, 1000, 40})
    {
        EXPECT_FALSE(map->SetPlayerSector(bad)) << bad;
        EXPECT_FALSE(map->ConsumeSector(bad)) << bad;
    }
    // The rejected calls must leave the squad where it was.
    EXPECT_EQ(map->GetPlayerSectorIndex(), 56);
    EXPECT_EQ(map->GetSector(-1), nullptr);
    EXPECT_EQ(map->GetSector(64), nullptr);
    Select(57);
    // The call acts on the selected sector and returns true only for a rest. After the move the
    // selection is still 57, now the squad's own sector, so the same call further down is a rest.
    EXPECT_FALSE(map->TravelOrRest()) << "a move, not a rest";
    EXPECT_EQ(map->GetPlayerSectorIndex(), 57);
    EXPECT_EQ(map->GetSector(57)->m_enemyForce, 0);
    EXPECT_TRUE(map->TravelOrRest()) << "selecting the own sector again is a rest";
}

TEST_F(GUIMapTest, ConsumingHalvesTheChancesDownToTheirFloors)
{
    struct Case
    {
        int loot, recruit, lootAfter, recruitAfter;
    };
    // Halving drops the remainder, then loot is held at 10 or more and recruiting at 15 or more.
    // So 21 gives 10, while 15 gives 7 and is lifted to 10, and 25 gives 12 and is lifted to 15.
    // Values already below the floor go up: 5 becomes 10 and 3 becomes 15.
    for (Case c : {Case{100, 100, 50, 50}, Case{15, 25, 10, 15}, Case{21, 40, 10, 20}, Case{5, 3, 10, 15}})
    {
        // A reference to the map's own square, so the values written here are the ones
        // ConsumeSector works on.
        MapSquare& s = *map->GetSector(56);
        s.m_lootChance = c.loot;
        s.m_recruitChance = c.recruit;
        EXPECT_TRUE(map->ConsumeSector(56));
        EXPECT_EQ(s.m_lootChance, c.lootAfter) << c.loot;
        EXPECT_EQ(s.m_recruitChance, c.recruitAfter) << c.recruit;
    }
}

TEST_F(GUIMapTest, RecoveryRaisesOnlyLowChancesOfFreeSectorsByAtMostOne)
{
    MapSquare& free = *map->GetSector(56);
    MapSquare& enemy = *map->GetSector(58);
    enemy.m_recruitChance = 10;
    enemy.m_lootChance = 10;
    // Whether a chance rises is random, so the limits are checked over many rounds. The values are
    // set again each time because a chance that has reached 33 no longer rises.
    for (int round = 0; round < 50; ++round)
    {
        free.m_recruitChance = 32;
        free.m_lootChance = 33;
        map->RecoverSectorChances();
        EXPECT_GE(free.m_recruitChance, 32);
        EXPECT_LE(free.m_recruitChance, 33);
        EXPECT_EQ(free.m_lootChance, 33);
        EXPECT_EQ(enemy.m_recruitChance, 10);
        EXPECT_EQ(enemy.m_lootChance, 10);
    }
    // Exactly one draw: only the start sector's recruit chance is at or below 32.
    Random::Script({1});
    // The rounds above may have left this at 33. Loot still stands at 33 and therefore takes no
    // draw.
    free.m_recruitChance = 32;
    map->RecoverSectorChances();
    EXPECT_EQ(free.m_recruitChance, 33);
    EXPECT_EQ(Random::ScriptLeft(), 0u);
}

TEST_F(GUIMapTest, EnemyRetakesAFreeInnerSectorNearestRowZero)
{
    // Clear a path: sectors 57 and 49 free, squad on 57.
    map->SetPlayerSector(57);
    // Entering 49 frees it, and going back to 57 leaves it without the squad, so the enemy may
    // take it.
    map->SetPlayerSector(49);
    map->SetPlayerSector(57);
    // Column 1: rows 0..5 are impassable or held, 49 (row 6) is free; force = r - row.
    Random::Script({1, 10});
    // The first draw picks column 1 and the second is r. Going up from row 0 in that column, 49 is
    // the first free sector.
    EXPECT_EQ(map->EnemyConquerRandomSector(), 49);
    EXPECT_EQ(map->GetSector(49)->m_enemyForce, 10 - 6);
    EXPECT_EQ(scene.FindObject("marker_conquered")->GetPosition(), map->GetCellAnchor(1, 6));

    // Chances rise by twice the force, capped at 100.
    MapSquare& s49 = *map->GetSector(49);
    // Setting the force to 0 frees the sector again without moving the squad. With r = 9 the new
    // force is 9 - 6 = 3, so the recruit chance would rise by 6 from 99 to 105 and is cut to 100.
    s49.m_enemyForce = 0;
    s49.m_recruitChance = 99;
    s49.m_lootChance = 100;
    Random::Script({1, 9});
    EXPECT_EQ(map->EnemyConquerRandomSector(), 49);
    EXPECT_EQ(s49.m_enemyForce, 3);
    EXPECT_EQ(s49.m_recruitChance, 100) << "chances are capped at 100";
    EXPECT_EQ(s49.m_lootChance, 100);
}

TEST_F(GUIMapTest, EnemyNeverTakesOuterColumnsOrTheSquadAndGivesUpWhenAllIsHeld)
{
    // Frees the whole of row 7. Of these sectors only 57 to 62 lie in inner columns and can be
    // retaken; 63 is in column 7, and the squad ends on 56 in column 0.
    for (int s : {57, 58, 59, 60, 61, 62, 63})
        map->SetPlayerSector(s);
    map->SetPlayerSector(56);
    // An upper limit only: the loop leaves as soon as the enemy finds nothing more to take.
    for (int round = 0; round < 200; ++round)
    {
        const int s = map->EnemyConquerRandomSector();
        if (s < 0) break;
        EXPECT_NE(s % 8, 0);
        EXPECT_NE(s % 8, 7);
        EXPECT_NE(s, 56);
        const int row = s / 8;
        // The force is a draw of 9 or 10 less the row, so a sector in row 7 gets 2 or 3.
        EXPECT_GE(map->GetSector(s)->m_enemyForce, 9 - row);
        EXPECT_LE(map->GetSector(s)->m_enemyForce, 10 - row);
    }
    // Every inner sector is held now: after 500 examined sectors the enemy gives up.
    EXPECT_EQ(map->EnemyConquerRandomSector(), -1);
}

TEST_F(GUIMapTest, TapsOnTheGridSelectTheirCellAndPlayTheClick)
{
    ASSERT_NE(scene.FindComponent<GUI3dMaster>(), nullptr);
    // Casting to a reference throws if the scene uses another audio backend, so the test cannot go
    // on with a wrong pointer.
    auto& audio = dynamic_cast<HeadlessAudio&>(scene.Audio());
    // Taking the list also empties it, so sounds from the set-up are not mistaken for the click of
    // the tap.
    audio.TakePlayed();
    TapWorld(map->GetCellCentre(48));
    EXPECT_EQ(map->GetSelectedSectorIndex(), 48);
    auto played = audio.TakePlayed();
    bool click = false;
    for (auto& p : played)
        click |= (p.clip == "click" && p.volume == 0.5f);
    EXPECT_TRUE(click);

    // Distance limits only the action, not the selection: this fogged corner is far from the squad
    // and can still be selected.
    TapWorld(map->GetCellCentre(63));
    EXPECT_EQ(map->GetSelectedSectorIndex(), 63);

    map->BlockInput(true);
    TapWorld(map->GetCellCentre(57));
    EXPECT_EQ(map->GetSelectedSectorIndex(), 63) << "blocked input ignores taps";
    map->BlockInput(false);

    // The upper and right edges of the hit area map to 8 and are ignored.
    TapWorld(map->m_upRightCorner);
    EXPECT_EQ(map->GetSelectedSectorIndex(), 63);
}

TEST_F(GUIMapTest, MenuButtonSwapsThePanelUntilTheNextSelection)
{
    // The tests tell which panel is up by name lookup: the one that is not shown is not found.
    map->OnBtnMenu();
    EXPECT_TRUE(scene.FindObject("map_menu_panel") != nullptr);
    EXPECT_EQ(scene.FindObject("sector_info_panel"), nullptr);
    Select(57);
    EXPECT_EQ(scene.FindObject("map_menu_panel"), nullptr);
    EXPECT_NE(scene.FindObject("sector_info_panel"), nullptr);
}

TEST_F(GUIMapTest, TapsReachTheGridThroughMarkersFogAndSelectorAndCellsOutsideItAreIgnored)
{
    GUI3dMaster* master = scene.FindComponent<GUI3dMaster>();
    ASSERT_NE(master, nullptr);
    // A hit area two cells wider than the grid on every side, so taps can land past its edges.
    BoxCollider* area = map->GetObject().GetComponent<BoxCollider>();
    ASSERT_NE(area, nullptr);
    // Cells 0 and 1 lie side by side in row 0, so the distance between their centres is the width
    // of one cell.
    const float cell = map->GetCellCentre(1).x - map->GetCellCentre(0).x;
    area->m_size = area->m_size + Vec3(4 * cell, 4 * cell, 0);
    auto& audio = dynamic_cast<HeadlessAudio&>(scene.Audio());
    const Vec3 low = map->m_bottomLeftCorner, high = map->m_upRightCorner;
    // Cell 27, in column 3 of row 3. Taps to the left or right of the grid keep its row and taps
    // above or below keep its column, which gives the expected 3 * 8 + 0 = 24 and 0 * 8 + 3 = 3.
    const Vec3 mid = map->GetCellCentre(3 * 8 + 3);
    // Positions are cut towards zero when turned into a cell. Half a cell before the grid is -0.5
    // and becomes 0, a cell and a half is -1.5 and becomes -1, and the right edge is exactly 8;
    // the last two are outside 0 to 7 and are ignored.
    struct Case
    {
        const char* what;
        Vec3 at;
        int selected; // -1: the tap reaches the map and is ignored
    };
    // A new game: enemy markers on 57 and 48, the player's marker on 56 (and the selector once 56
    // is selected), fog on the far enemy sectors.
    const Case cases[] = {
        {"enemy marker", map->GetCellCentre(48), 48},
        {"fog", map->GetCellCentre(63), 63},
        {"player marker", map->GetCellCentre(56), 56},
        {"selector", map->GetCellCentre(56) + Vec3(0.3f * cell, 0.3f * cell, 0), 56},
        {"half a cell left of the grid truncates to column 0", {low.x - 0.5f * cell, mid.y, 0}, 24},
        {"half a cell below the grid truncates to row 0", {mid.x, low.y - 0.5f * cell, 0}, 3},
        {"right edge", {high.x, mid.y, 0}, -1},
        {"past the right edge", {high.x + 0.5f * cell, mid.y, 0}, -1},
        {"past the top edge", {mid.x, high.y + 0.5f * cell, 0}, -1},
        {"a cell and a half left", {low.x - 1.5f * cell, mid.y, 0}, -1},
        {"a cell and a half below", {mid.x, low.y - 1.5f * cell, 0}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // No case expects 57, so a tap that selects something shows as a change. The selector case
        // needs 56 selected first to bring the selector there; its selection does not change, and
        // only the click count proves that the tap arrived.
        Select(57);
        if (std::string(c.what) == "selector") Select(56);
        const int before = map->GetSelectedSectorIndex();
        audio.TakePlayed();
        // The tap is written out here because the clicked button has to be read between the press
        // and the release.
        WaitForSettledView(scene);
        const Vec3 s = scene.GetMainCamera()->WorldToScreenPoint(c.at);
        scene.Input().BeginFrame({{s.x, s.y}, true, false}, 1080, 1920);
        scene.Tick(1.0f / 60);
        EXPECT_EQ(master->GetClickedButton(), &map->GetObject()) << "nothing on the map takes the tap";
        scene.Input().BeginFrame({{s.x, s.y}, false, false}, 1080, 1920);
        scene.Tick(1.0f / 60);
        EXPECT_EQ(map->GetSelectedSectorIndex(), c.selected == -1 ? before : c.selected);
        // An ignored tap must be silent, and a tap that selects must sound exactly once.
        int clicks = 0;
        for (auto& p : audio.TakePlayed())
            clicks += (p.clip == "click" && p.volume == 0.5f);
        EXPECT_EQ(clicks, c.selected == -1 ? 0 : 1);
    }
}

TEST_F(GUIMapTest, MenuButtonClicksOnceAtFullVolume)
{
    auto& audio = dynamic_cast<HeadlessAudio&>(scene.Audio());
    audio.TakePlayed();
    map->OnBtnMenu();
    std::vector<std::pair<std::string, float>> played;
    for (auto& p : audio.TakePlayed())
        played.emplace_back(p.clip, p.volume);
    // Comparing the whole list makes a second click or any other sound fail the test. The grid's
    // own click is played at half volume instead.
    EXPECT_EQ(played, (std::vector<std::pair<std::string, float>>{{"click", 1.0f}}));
}
