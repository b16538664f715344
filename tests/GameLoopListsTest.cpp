// The roster and inventory lists on the real list parts: row names, places, health icons, captions,
// the dead/alive switch, item rows with their texts and pictures, and rebuilds within one frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/GameLoop.h"
#include "campaign/MirrorSprite.h"
#include "data/Items.h"
#include "data/ResourceControl.h"
#include "localisation/LNG.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/MemoryPrefStore.h"
#include "platform/PagedList.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "presentation/AudioBox.h"
#include "presentation/GUI3dMaster.h"
#include "scene/CameraViews.h"
#include "scene/ListTemplates.h"
#include "support/FreshGame.h"

namespace
{
// A copy of what one row shows, taken out of the scene. It stays readable after the row itself is
// destroyed, so a test can rebuild the list and still compare old values. Text and icon stay empty
// when the row has no label or sprite.
struct Row
{
    std::string name;
    Vec3 pos; // in the list's own coordinates
    std::string text;
    std::string icon;
};

// Each test gets its own scene with both lists built in it, so what a test reads are the rows the
// scene holds, not values handed back by the list code.
class GameLoopListsTest : public ::testing::Test
{
protected:
    // Has to stay above the scene: members are constructed in the order of declaration, and the
    // scene's initializer calls fresh.Get().
    FreshGame fresh;
    Scene scene{fresh.Get()};
    GameLoop* loop = nullptr;
    GUI3dMaster* buttons = nullptr;

    void SetUp() override
    {
        // The picture names that item rows ask for, made of kind and id. Weapons run from 0 to 15,
        // shields and helmets from 0 to 7, so an item outside these ranges would have no picture
        // registered here.
        std::vector<std::string> sprites;
        for (int i = 0; i < 16; ++i)
            sprites.push_back("chars_weapons_" + std::to_string(i));
        for (int i = 0; i < 8; ++i)
        {
            sprites.push_back("chars_shields_" + std::to_string(i));
            sprites.push_back("chars_helmets_" + std::to_string(i));
        }
        ResourceControl::InitFromNames(sprites);

        // Tap turns world points into screen points through the main camera, so no tap can be made
        // without this object.
        SceneObject* cam = scene.CreateObject("MainCamera");
        cam->SetPosition(CameraViews::c_ingame);
        cam->AddComponent<Camera>()->m_orthographicSize = CameraViews::c_orthoSize;
        buttons = scene.CreateObject("GUI3dMaster")->AddComponent<GUI3dMaster>();
        // The one clip the scene can play, under the name the switch button test expects to hear.
        scene.CreateObject("AudioBox")->AddComponent<AudioBox>()->m_clips.push_back({"click", "click"});
        loop = scene.CreateObject("GameLogic")->AddComponent<GameLoop>();
        // Build is given the loop, so the loop has to exist first. The templates and the caption
        // that the helpers below reach through the loop can be used only after this.
        ListTemplates::Build(scene, *loop);
        scene.Commit();
    }

    // Starts a day 1 campaign with one soldier per entry of a_hp and no spare items. An hp of 0
    // makes a fallen soldier. Init builds the soldier rows itself, so tests read them straight
    // afterwards without an update call. The number in the name equals the roster position, which
    // lets a test tell from a row's text which soldier it shows.
    void SetRoster(const std::vector<int>& a_hp)
    {
        auto roster = std::make_shared<SoldierList>();
        for (size_t i = 0; i < a_hp.size(); ++i)
        {
            roster->push_back(std::make_shared<SoldierDef>("soldier " + std::to_string(i), 1, 0, -1, -1, -1));
            roster->back()->m_hp = a_hp[i];
        }
        loop->Init(1, roster, std::make_shared<ItemList>());
    }

    // Copies of an item become one entry with a higher amount, but only when they stand next to
    // each other in a_items. Two swords, a shield and an axe give three entries with amounts 2, 1
    // and 1. Keep copies side by side: a later one would put the same shared record into the list
    // twice and set its amount back to 1.
    void SetItems(const std::vector<std::pair<eItemType, int>>& a_items)
    {
        auto list = std::make_shared<ItemList>();
        for (auto [type, id] : a_items)
        {
            // The comparison below is between pointers. It recognises a copy because the catalogue
            // hands out the same record for the same type and id.
            auto item = Items::GetItemDef(type, id);
            if (!list->empty() && list->back() == item)
                ++item->amount;
            else
            {
                // The record belongs to the catalogue and may carry an amount from earlier use, so
                // counting has to start from 1 here.
                item->amount = 1;
                list->push_back(item);
            }
        }
        // The current roster is handed back in, so setting items leaves the soldiers as they were.
        loop->Init(1, loop->GetSoldiers(), list);
    }

    // The rows hang next to their hidden template under one parent, so the parent's child count is
    // one higher than the number of rows.
    SceneObject* RowParent() const { return loop->m_soldierRowTemplate->GetParent(); }

    // The live rows under a parent, in order: what the player can see and tap.
    static std::vector<Row> RowsUnder(const SceneObject* a_parent)
    {
        std::vector<Row> rows;
        for (size_t i = 0; i < a_parent->GetChildCount(); ++i)
        {
            SceneObject* o = a_parent->GetChild(i);
            // Leaves out the hidden template and the rows a rebuild has already given up. Those
            // stay children of the parent for a while, and without this check a list read right
            // after a rebuild would show old and new rows together.
            if (!o->IsActiveSelf() || o->IsPendingDestroy()) continue;
            Row r{o->GetName(), o->GetLocalPosition(), "", ""};
            // Only the first label and the first sprite are taken. That is enough for a soldier
            // row; item rows have several of each, so their tests go through Text and Picture by
            // name.
            if (auto* label = o->GetComponentInChildren<TextLabel>()) r.text = label->m_text;
            if (auto* sprite = o->GetComponentInChildren<SpriteView>()) r.icon = sprite->m_sprite;
            rows.push_back(r);
        }
        return rows;
    }
    std::vector<Row> SoldierRows() const { return RowsUnder(RowParent()); }
    std::vector<Row> ItemRows() const { return RowsUnder(loop->m_inventoryItemsParent.Get()); }

    std::string Caption() const { return loop->m_soldierWindowCaption->m_text; }

    // A missing object or component gives a marker text instead of a null access, so a renamed
    // label shows up as a readable mismatch in the failing comparison.
    static std::string Text(SceneObject* a_row, const std::string& a_label)
    {
        SceneObject* o = a_row->FindDescendant(a_label);
        return o && o->GetComponent<TextLabel>() ? o->GetComponent<TextLabel>()->m_text : "<missing>";
    }
    static std::string Picture(SceneObject* a_row, const std::string& a_view)
    {
        SceneObject* o = a_row->FindDescendant(a_view);
        return o && o->GetComponent<SpriteView>() ? o->GetComponent<SpriteView>()->m_sprite : "<missing>";
    }

    // Presses at a world point and runs one frame with it. The input has to be set before the
    // tick, or the frame would run without the press. The pointer is left down, so a test that
    // taps again first runs a frame with it up, through Release or an empty input.
    void Tap(const Vec3& a_world)
    {
        const Vec3 s = scene.GetMainCamera()->WorldToScreenPoint(a_world);
        scene.Input().BeginFrame({{s.x, s.y}, true, false}, 1080, 1920);
        scene.Tick(1.0f / 60);
    }
    void Release()
    {
        scene.Input().BeginFrame({{0, 0}, false, false}, 1080, 1920);
        scene.Tick(1.0f / 60);
    }
    // A point well inside a row, from its list position (the row's origin is its left end).
    Vec3 RowPoint(const Vec3& a_listPos) const
    {
        // Rows are placed in list coordinates while Tap wants world coordinates, so the point goes
        // through the parent's transform. Eight units to the right of the origin keeps it off the
        // row's left edge.
        return RowParent()->TransformPoint(a_listPos + Vec3(8, 0, 0));
    }
};

// Places come from float arithmetic such as 41.1 - 11 * 4.95, so x and y get a small tolerance.
// The depth has to be exactly 0.
void ExpectAt(const Row& a_row, float a_x, float a_y)
{
    EXPECT_NEAR(a_row.pos.x, a_x, 1e-4f) << a_row.name;
    EXPECT_NEAR(a_row.pos.y, a_y, 1e-4f) << a_row.name;
    EXPECT_EQ(a_row.pos.z, 0.0f) << a_row.name;
}
} // namespace

// The list code's own grid; the scene sets a phone grid of its own (below).
TEST_F(GameLoopListsTest, LivingRowsFillTwelveToAColumnUnderACountedCaption)
{
    // Set before the roster, because the rows get their places while Init builds them; a grid
    // changed afterwards would not move them.
    loop->m_rosterGrid = GameLoop::c_defaultRosterGrid;
    SetRoster(std::vector<int>(13, 100));
    const std::vector<Row> rows = SoldierRows();
    ASSERT_EQ(rows.size(), 13u);
    ExpectAt(rows[0], -64.8f, 41.1f);
    ExpectAt(rows[1], -64.8f, 36.15f);
    ExpectAt(rows[2], -64.8f, 31.2f);
    // The twelfth row, at 41.1 - 54.45 = -13.35, is the last one in the first column. The next
    // starts again at 41.1, one column step of 26.6 to the right.
    ExpectAt(rows[11], -64.8f, 41.1f - 11 * 4.95f);
    ExpectAt(rows[12], -38.2f, 41.1f); // the thirteenth opens the second column
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].name, "soldierlist_" + std::to_string(i));
        EXPECT_EQ(rows[i].text, "soldier " + std::to_string(i)); // the name itself, no lookup
    }
    // The count is that of the rows shown, set against the limit of 24 living soldiers.
    EXPECT_EQ(Caption(), "Soldiers (13/24)");
}

TEST_F(GameLoopListsTest, RowNamesCarryRosterPositionsNotScreenPlaces)
{
    loop->m_rosterGrid = GameLoop::c_defaultRosterGrid;
    // Positions 0 and 3 are fallen, 1 and 2 alive, so on both sides of the switch the roster
    // position and the place on screen differ for at least one row.
    SetRoster({0, 50, 70, 0});
    std::vector<Row> alive = SoldierRows();
    ASSERT_EQ(alive.size(), 2u);
    EXPECT_EQ(alive[0].name, "soldierlist_1");
    EXPECT_EQ(alive[1].name, "soldierlist_2");
    // Soldier 1 takes the first place: the shown rows close up and leave no gap for the soldiers
    // left out.
    ExpectAt(alive[0], -64.8f, 41.1f);
    ExpectAt(alive[1], -64.8f, 36.15f);

    loop->UpdateSoldierList(true);
    std::vector<Row> fallen = SoldierRows();
    ASSERT_EQ(fallen.size(), 2u);
    EXPECT_EQ(fallen[0].name, "soldierlist_0");
    EXPECT_EQ(fallen[1].name, "soldierlist_3");
    ExpectAt(fallen[1], -64.8f, 36.15f);
    EXPECT_EQ(Caption(), "Soldiers (Dead) (2/24)");
}

// On a phone the roster is one column of rows under each other, the inventory three cards a line,
// each a page at a time: a row not wholly on the page takes no tap until the page turns to it.
TEST_F(GameLoopListsTest, ThePhoneListsRunInOneColumnAndThreeCardsALinePagedByWholeRows)
{
    SetRoster(std::vector<int>(24, 100));
    const std::vector<Row> rows = SoldierRows();
    ASSERT_EQ(rows.size(), 24u);
    for (size_t i = 0; i < rows.size(); ++i)
        ExpectAt(rows[i], 0, -ListTemplates::c_rowPitch * static_cast<float>(i));

    scene.Tick(1.0f / 60); // the list lets only the rows on its page take taps
    // The paging part sits one level above the object that holds the rows.
    PagedList* list = RowParent()->GetParent()->GetComponent<PagedList>();
    ASSERT_NE(list, nullptr);
    // A row off the page is kept from taps by switching its collider off, so the collider's state
    // is the answer. The row asked for has to exist, since the lookup is used without a null
    // check.
    auto tappable = [&](int a_index)
    {
        return scene.FindObject("soldierlist_" + std::to_string(a_index))
            ->GetComponent<BoxCollider>()
            ->IsEnabled();
    };
    EXPECT_TRUE(tappable(0));
    EXPECT_FALSE(tappable(23));
    // With a single page the row that should be off the page would be on it, and the checks after
    // this would mean nothing.
    ASSERT_GT(list->GetPageCount(), 1);
    // No frame runs between Show and the checks below, so turning the page has to switch the
    // colliders by itself.
    ASSERT_TRUE(list->Show(*scene.FindObject("soldierlist_23")));
    EXPECT_EQ(list->GetPage(), list->GetPageCount() - 1);
    EXPECT_TRUE(tappable(23));
    EXPECT_FALSE(tappable(0));
    list->PreviousPage();
    EXPECT_EQ(list->GetPage(), list->GetPageCount() - 2);
    // The page buttons: back to the first page, where only the one onwards shows.
    for (int i = 0; i < list->GetPageCount(); ++i)
        if (SceneObject* up = scene.FindObject("BtnRosterPageUp"))
        {
            // The button is looked up again in each round because it can no longer be found once
            // the first page shows. From the last page but one it takes two taps fewer than there
            // are pages, so the final rounds find no button and do nothing.
            Tap(up->GetPosition());
            // Empty input lifts the pointer, so the next round's tap is a new press and not the
            // old one held down.
            scene.Input().BeginFrame({}, 1080, 1920);
            scene.Tick(1.0f / 60);
        }
    EXPECT_EQ(list->GetPage(), 0);
    EXPECT_EQ(scene.FindObject("BtnRosterPageUp"), nullptr);
    ASSERT_NE(scene.FindObject("BtnRosterPageDown"), nullptr);
    Tap(scene.FindObject("BtnRosterPageDown")->GetPosition());
    EXPECT_EQ(list->GetPage(), 1);

    std::vector<std::pair<eItemType, int>> items;
    for (int id = 0; id < 4; ++id)
        items.push_back({eWeapon, id});
    SetItems(items);
    loop->UpdateInventory(eWeapon);
    const std::vector<Row> cards = ItemRows();
    ASSERT_EQ(cards.size(), 4u);
    // Cell 0 is the empty choice: three to a line from cell 1.
    ExpectAt(cards[0], 0, 0);
    ExpectAt(cards[1], ListTemplates::c_cellStep, 0);
    // Card i sits in cell i + 1. Cards 0 and 1 take the middle and right columns of the first
    // line, and card 2 falls into cell 3, the left column of the second line, hence the negative
    // step.
    ExpectAt(cards[2], -ListTemplates::c_cellStep, -ListTemplates::c_lineStep);
    ExpectAt(cards[3], 0, -ListTemplates::c_lineStep);
}

// A list measures its rows only when something changed: rows built again in the same places must
// still take taps only on the page shown.
TEST_F(GameLoopListsTest, RowsBuiltAgainInTheSamePlacesTakeTapsOnlyOnThePageShown)
{
    auto tappable = [&](int a_index)
    {
        return scene.FindObject("soldierlist_" + std::to_string(a_index))
            ->GetComponent<BoxCollider>()
            ->IsEnabled();
    };
    SetRoster(std::vector<int>(24, 100));
    scene.Tick(1.0f / 60);
    // Fixes the starting state, so that a failure in the rounds below can only come from building
    // the rows again.
    ASSERT_TRUE(tappable(0));
    ASSERT_FALSE(tappable(23));
    // The new rows match the old ones in number and place, so a test for change that looked at
    // those alone would miss that their colliders are new. The second round repeats this on rows
    // that are themselves a rebuild.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        SetRoster(std::vector<int>(24, 100));
        ASSERT_EQ(SoldierRows().size(), 24u);
        scene.Tick(1.0f / 60);
        EXPECT_TRUE(tappable(0));
        EXPECT_FALSE(tappable(23));
    }
}

TEST_F(GameLoopListsTest, HealthIconFollowsTheThresholdsAndTheFallenGetTheirOwn)
{
    // The pairs stand on both sides of each threshold. They agree with hp / 25 rounded to the
    // nearest whole number: 37 / 25 = 1.48 gives icon 1, 38 / 25 = 1.52 gives icon 2. The lowest
    // living value, 1, still gets icon 0 and not the fallen one.
    const std::vector<std::pair<int, int>> cases = {{1, 0},  {12, 0}, {13, 1}, {37, 1}, {38, 2},
                                                    {62, 2}, {63, 3}, {87, 3}, {88, 4}, {100, 4}};
    std::vector<int> hp;
    for (auto [h, icon] : cases)
        hp.push_back(h);
    // One fallen soldier at the end. The living list must leave him out, which is why the row
    // count is compared with the number of cases and not with the roster size.
    hp.push_back(0);
    SetRoster(hp);
    const std::vector<Row> rows = SoldierRows();
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(rows[i].icon, "gui_hp_" + std::to_string(cases[i].second)) << "hp " << cases[i].first;

    loop->UpdateSoldierList(true);
    const std::vector<Row> fallen = SoldierRows();
    ASSERT_EQ(fallen.size(), 1u);
    EXPECT_EQ(fallen[0].icon, "gui_hp_dead");
}

TEST_F(GameLoopListsTest, CaptionCountsTheRowsShown)
{
    // Before any campaign there is no roster: the caption has no count and no row is made.
    loop->UpdateSoldierList(true);
    EXPECT_EQ(Caption(), "Soldiers (Dead)");
    EXPECT_TRUE(SoldierRows().empty());

    struct Case
    {
        std::vector<int> hp;
        bool dead;
        const char* caption;
    };
    // A roster with nobody to show still gets a count of 0, unlike the state before a campaign. In
    // the third case the soldier with 5 hp counts as living, so two of the three are listed as
    // dead.
    const Case cases[] = {
        {{100, 100, 100}, false, "Soldiers (3/24)"},
        {{100, 100, 100}, true, "Soldiers (Dead) (0/24)"},
        {{0, 0, 5}, true, "Soldiers (Dead) (2/24)"},
        {{0, 0}, false, "Soldiers (0/24)"},
    };
    for (const Case& c : cases)
    {
        SetRoster(c.hp);
        // The side is set outright in each round, so what the case before left showing has no
        // influence.
        loop->UpdateSoldierList(c.dead);
        EXPECT_EQ(Caption(), c.caption);
    }
}

TEST_F(GameLoopListsTest, SwitchButtonPlaysOneClickAtFullVolumeAndFlipsTheList)
{
    SetRoster({100, 0});
    SceneObject* button = scene.FindObject("BtnDeadAliveSwitch");
    ASSERT_NE(button, nullptr);
    // Taking the sounds also empties the record, so anything played while the scene was set up is
    // not counted with the tap.
    scene.Audio().TakePlayed();

    Tap(button->GetPosition());
    const std::vector<PlayedSound> played = scene.Audio().TakePlayed();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "click");
    EXPECT_EQ(played[0].volume, 1.0f);
    EXPECT_EQ(Caption(), "Soldiers (Dead) (1/24)");
    ASSERT_EQ(SoldierRows().size(), 1u);
    EXPECT_EQ(SoldierRows()[0].name, "soldierlist_1");
    // The pointer has to come up before the second tap on the same button.
    Release();

    Tap(button->GetPosition());
    EXPECT_EQ(scene.Audio().TakePlayed().size(), 1u);
    EXPECT_EQ(Caption(), "Soldiers (1/24)");
    EXPECT_EQ(SoldierRows()[0].name, "soldierlist_0");
}

TEST_F(GameLoopListsTest, RebuiltRowsAreTheOnesTapsAndLookupsFindInTheSameFrame)
{
    SetRoster({100, 100});
    (*loop->GetSoldiers())[0]->m_name = "renamed";
    (*loop->GetSoldiers())[0]->m_hp = 20;
    // Healing by 0 leaves every hp as it is and serves here only to have the rows built again.
    loop->HealSoldiers(0); // rebuilds; the old rows go only at the end of the next frame

    // At this moment an old and a new row carry the same name. The lookup has to pass over the one
    // waiting to be destroyed, which would still show the former name.
    SceneObject* found = scene.FindObject("soldierlist_0");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetComponentInChildren<TextLabel>()->m_text, "renamed");

    // The grid's first place is that of row 0, so the old row lies under this point as well and
    // the tap has to choose between the two.
    Tap(RowPoint({loop->m_rosterGrid.firstX, loop->m_rosterGrid.firstY, 0}));
    SceneObject* hit = buttons->GetClickedButton();
    ASSERT_NE(hit, nullptr) << "the tap reached a row that was then destroyed";
    EXPECT_EQ(hit->GetName(), "soldierlist_0");
    EXPECT_EQ(hit->GetComponentInChildren<TextLabel>()->m_text, "renamed");
    // An hp of 20 lies in the band from 13 to 37. The old row, built at 100, would show icon 4.
    EXPECT_EQ(hit->GetComponentInChildren<SpriteView>()->m_sprite, "gui_hp_1");

    // The old rows are gone: the template and the two new rows remain.
    EXPECT_EQ(RowParent()->GetChildCount(), 3u);
}

TEST_F(GameLoopListsTest, RowLabelIsADirectChildAndTheTemplateStaysHidden)
{
    SetRoster({100});
    SceneObject* row = scene.FindObject("soldierlist_0");
    ASSERT_NE(row, nullptr);
    TextLabel* label = row->GetComponentInChildren<TextLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetObject().GetParent(), row);
    EXPECT_EQ(row->GetParent(), RowParent());
    // The row is active although its template is not, so building a row includes switching it on.
    // RowsUnder relies on this difference to tell rows from the template.
    EXPECT_TRUE(row->IsActiveSelf());
    EXPECT_FALSE(loop->m_soldierRowTemplate->IsActiveSelf());
    EXPECT_FALSE(loop->m_itemRowTemplate->IsActiveSelf());
}

TEST_F(GameLoopListsTest, InventoryShowsOneKindAtItsListPositionsFromCellOne)
{
    loop->m_inventoryGrid = GameLoop::c_defaultInventoryGrid;
    // SetItems turns this into three entries: two swords at 0, the shield at 1, the axe at 2. The
    // shield is left out of the weapon view, yet the axe keeps the name itemlist_2 while moving up
    // to the next free cell.
    SetItems({{eWeapon, 0}, {eWeapon, 0}, {eShield, 0}, {eWeapon, 8}});
    loop->UpdateInventory(eWeapon);
    EXPECT_EQ(loop->GetCurInventoryType(), eWeapon);
    const std::vector<Row> rows = ItemRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "itemlist_0");
    ExpectAt(rows[0], -32.5f, -70.0f);
    EXPECT_EQ(rows[1].name, "itemlist_2");
    ExpectAt(rows[1], -11.0f, -70.0f);
    // The amount is added to the name only from two copies upwards; the single axe below goes
    // without.
    EXPECT_EQ(Text(scene.FindObject("itemlist_0"), "txt_name"), "Sword (2)");
    EXPECT_EQ(Text(scene.FindObject("itemlist_2"), "txt_name"), "Axe");
}

TEST_F(GameLoopListsTest, SixthItemOpensTheSecondLine)
{
    loop->m_inventoryGrid = GameLoop::c_defaultInventoryGrid;
    std::vector<std::pair<eItemType, int>> items;
    for (int id = 0; id < 7; ++id)
        items.push_back({eWeapon, id});
    SetItems(items);
    loop->UpdateInventory(eWeapon);
    const std::vector<Row> rows = ItemRows();
    ASSERT_EQ(rows.size(), 7u);
    // Six cells to a line, 21.5 apart from -54. Item 4 is in cell 5 at -54 + 5 * 21.5 = 53.5, the
    // end of the line; item 5 is in cell 6 and starts the next line at -54, 22 lower.
    const float expected[7][2] = {{-32.5f, -70}, {-11, -70}, {10.5f, -70}, {32, -70},
                                  {53.5f, -70},  {-54, -92}, {-32.5f, -92}};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].name, "itemlist_" + std::to_string(i));
        ExpectAt(rows[i], expected[i][0], expected[i][1]);
    }
}

TEST_F(GameLoopListsTest, RebuildingWithNothingToShowClearsTheOldRows)
{
    SetItems({{eShield, 1}});
    loop->UpdateInventory(eShield);
    ASSERT_EQ(ItemRows().size(), 1u);
    SceneObject* old = scene.FindObject("itemlist_0");
    ASSERT_NE(old, nullptr);
    // The object is about to be destroyed, so the test keeps a handle, which turns null then,
    // where the raw pointer would dangle.
    Handle<SceneObject> oldHandle = old->GetHandle();

    loop->UpdateInventory(eHelmet);
    EXPECT_EQ(loop->GetCurInventoryType(), eHelmet);
    EXPECT_TRUE(ItemRows().empty());
    EXPECT_EQ(scene.FindObject("itemlist_0"), nullptr); // out of sight at once

    // The second way to have nothing to show: the whole list is empty, not just the kind asked
    // for.
    loop->Init(1, loop->GetSoldiers(), std::make_shared<ItemList>());
    loop->UpdateInventory(eShield);
    EXPECT_EQ(loop->GetCurInventoryType(), eShield);
    EXPECT_TRUE(ItemRows().empty());
    // A removed row is hidden at once but destroyed only when a frame runs, so the handle can be
    // checked only after this.
    scene.Tick(1.0f / 60);
    EXPECT_EQ(oldHandle.Get(), nullptr);
}

TEST_F(GameLoopListsTest, ItemRowShowsNameCountStatsPictureAndStars)
{
    struct Case
    {
        eItemType type;
        int id;
        int amount;
        const char* name;
        const char* stats;
        const char* picture;
        // Null means that the picture is worked out from the item's own star rating instead of
        // being fixed in the table.
        const char* stars;
    };
    const Case cases[] = {
        {eShield, 7, 1, "Epic Shield", "ARM: <color=#4E4E4E>50</color>", "chars_shields_7", "gui_stars_5"},
        {eWeapon, 2, 1, "Bow", "DPS: <color=#4E4E4E>9</color> RNG: <color=#4E4E4E>6</color>",
         "chars_weapons_2", "gui_stars_3"},
        {eWeapon, 7, 3, "Hatchet (3)", "DPS: <color=#4E4E4E>22</color> RNG: <color=#4E4E4E>0.85</color>",
         "chars_weapons_7", nullptr},
        {eWeapon, 9, 12, "Slingshot (12)", "DPS: <color=#4E4E4E>7</color> RNG: <color=#4E4E4E>4</color>",
         "chars_weapons_9", nullptr},
        {eHelmet, 7, 1, "Gladiator", "ARM: <color=#4E4E4E>50</color>", "chars_helmets_7", "gui_stars_5"},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<ItemDef> item = Items::GetItemDef(c.type, c.id);
        item->amount = c.amount;
        // The row comes back active but without a parent, so placing it in a list is left to the
        // caller.
        SceneObject* row = loop->SpawnItem(item);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetParent(), nullptr) << c.name;
        EXPECT_TRUE(row->IsActiveSelf()) << c.name;
        EXPECT_EQ(Text(row, "txt_name"), c.name);
        EXPECT_EQ(Text(row, "txt_stats"), c.stats) << c.name;
        EXPECT_EQ(Picture(row, "sprite_item"), c.picture) << c.name;
        const std::string stars = c.stars ? c.stars : "gui_stars_" + std::to_string(item->GetStarRating());
        EXPECT_EQ(Picture(row, "sprite_stars"), stars) << c.name;
    }

    // Neither armour nor damage: no stats; an unknown kind keeps the template's picture.
    ItemDef plain("invalid", eMAX, -1, 1, 0, 0, 0.5f, 1, -1);
    // The item has no damage but an interval of 0.5, so the empty stats text comes from the
    // missing damage and not from a zero interval.
    plain.amount = 1;
    SceneObject* row = loop->SpawnItem(std::make_shared<ItemDef>(plain));
    EXPECT_EQ(Text(row, "txt_stats"), "");
    EXPECT_EQ(Picture(row, "sprite_item"), Picture(loop->m_itemRowTemplate.Get(), "sprite_item"));
}

TEST_F(GameLoopListsTest, DpsRoundsTheFloatQuotientHalvesToEven)
{
    // Every weapon of the table, by position; the slingshot's 9 / 1.2 lies just below 7.5.
    const int expected[16] = {25, 19, 9, 14, 24, 18, 22, 22, 26, 7, 30, 24, 11, 15, 9, 11};
    for (int id = 0; id < 16; ++id)
        EXPECT_EQ(MirrorSprite::GetDps(*Items::GetItemDef(eWeapon, id)), expected[id]) << "weapon " << id;

    struct Case
    {
        float damage, interval;
        int dps;
    };
    // 2.5 goes down to 2 and 3.5 up to 4, since halves go to the even neighbour, while 2.75 rounds
    // up to 3 as usual. An interval of 0 gives 0 instead of a division by zero.
    const Case cases[] = {{5, 2, 2}, {7, 2, 4},  {9, 2, 4},  {1, 2, 0},
                          {3, 2, 2}, {10, 4, 2}, {11, 4, 3}, {5, 0, 0}};
    for (const Case& c : cases)
    {
        const ItemDef it("w", eWeapon, 0, 1, 0, c.damage, c.interval, 1, -1);
        EXPECT_EQ(MirrorSprite::GetDps(it), c.dps) << c.damage << " / " << c.interval;
    }
}
