// The soldier panel of GUIMainMenu on the real scene: health colours and armour bonus, the figure,
// the spare-item counters, the day caption, the inventory's slot buttons and empty choice, and the
// late update's dispatch of taps on roster rows, item rows and the menu's links.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SettledView.h"
#include "battle/CharAnim.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GameLoop.h"
#include "data/Items.h"
#include "data/ResourceControl.h"
#include "localisation/LNG.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/ResourceFolder.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessAudio.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "scene/SceneParts.h"
#include "support/GameSceneFixture.h"

namespace
{
constexpr float c_frame = 1.0f / 60.0f;

// Builds the real game scene and drives its menu in two ways: by calling the menu's methods
// directly, or by feeding taps through the scene's input. SetRoster replaces the soldiers and the
// stock, so a test calls it before it selects anyone.
class GUIMainMenuSoldierPanelTest : public GameSceneFixture
{
protected:
    GUIMainMenuSoldierPanelTest() : GameSceneFixture(2) {}

    GUIMainMenu* menu = nullptr;
    GameLoop* loop = nullptr;
    HeadlessAudio* audio = nullptr;

    // The scene must be built before its components can be looked up. Moving to the map view last
    // also discards the sounds made so far, so the first click count of a test starts from zero.
    void SetUp() override
    {
        BuildGame();
        menu = scene.FindComponent<GUIMainMenu>();
        loop = scene.FindComponent<GameLoop>();
        // The cast gives null if the scene runs on another audio service, and the assertion below
        // then stops the setup.
        audio = dynamic_cast<HeadlessAudio*>(&scene.Audio());
        ASSERT_TRUE(menu && loop && audio);
        ShowView(CameraViews::c_ingame);
    }

    // Passing false asks for a jump instead of a glide. The tick lets the scene run once in the
    // new view, and draining the sounds keeps that frame out of later click counts.
    void ShowView(const Vec3& a_view)
    {
        menu->MoveCamera(a_view, false);
        scene.Tick(c_frame);
        audio->TakePlayed();
    }
    // Taking the sounds empties the list, so each call counts the clicks since the last drain and
    // a second call in a row gives 0. The volume of 0.5 tells button clicks from the letter clicks
    // of the popup text, which play at 0.1.
    int TakeClicks()
    {
        int n = 0;
        for (const PlayedSound& s : audio->TakePlayed())
            if (s.clip == "click" && s.volume == 0.5f) ++n;
        return n;
    }
    // Soldiers named s0, s1, ... with these health points and no items.
    void SetRoster(std::initializer_list<int> a_hp, std::shared_ptr<ItemList> a_items = nullptr)
    {
        auto roster = std::make_shared<SoldierList>();
        for (int hp : a_hp)
        {
            // The name uses the roster's size before the push, so the first soldier is s0 and the
            // names match the roster indices.
            auto s = std::make_shared<SoldierDef>("s" + std::to_string(roster->size()), 1, 0, -1, -1, -1);
            s->m_hp = hp;
            roster->push_back(s);
        }
        // Without a stock argument the loop gets a new empty list, not a null one. The tick after
        // it gives the scene one frame with the new roster.
        loop->Init(3, roster, a_items ? a_items : std::make_shared<ItemList>());
        scene.Tick(c_frame);
    }
    std::string Desc() const { return menu->m_txtSoldierDesc->m_text; }
    // The enum value is the index, so the menu's counter labels must stand in the order of
    // eItemType.
    std::string Counter(int a_type) const
    {
        return menu->m_itemsCounter[static_cast<size_t>(a_type)]->m_text;
    }
    Vec3 CameraPos() const { return scene.GetMainCamera()->GetObject().GetPosition(); }
    // A missing object is recorded as a failure under its name, but the test goes on and null is
    // returned. Tap checks for that null before using the object.
    SceneObject* ActiveObject(const std::string& a_name) const
    {
        SceneObject* found = scene.FindObject(a_name);
        EXPECT_NE(found, nullptr) << a_name;
        return found;
    }
    // A tap is two frames at one place: pointer down, then pointer up. The assertion leaves only
    // this helper, not the calling test.
    void Tap(SceneObject* a_object)
    {
        ASSERT_NE(a_object, nullptr);
        // The menu takes no taps while its view is settling, so this wait comes first. The screen
        // point is worked out after it, because a camera still moving would make the point stale.
        WaitForSettledView(scene);
        const Vec3 s = scene.GetMainCamera()->WorldToScreenPoint(
            a_object->GetComponent<BoxCollider>()->GetWorldCenter());
        scene.Input().BeginFrame({{s.x, s.y}, true, false}, 1080, 1920);
        scene.Tick(c_frame);
        scene.Input().BeginFrame({{s.x, s.y}, false, false}, 1080, 1920);
        scene.Tick(c_frame);
    }
    void Tap(const std::string& a_name) { Tap(ActiveObject(a_name)); }
    // Runs whole frames until the time is reached, so the last one may go slightly past it.
    void Run(float a_seconds)
    {
        for (float t = 0; t < a_seconds; t += c_frame)
            scene.Tick(c_frame);
    }
};
} // namespace

TEST_F(GUIMainMenuSoldierPanelTest, HealthIsColouredByItsBand)
{
    struct Case
    {
        int hp;
        const char* shown;
    };
    // The values sit on both sides of each edge: red up to 33, yellow from 34 to 66, and plain
    // text without a tag from 67.
    const Case cases[] = {
        {0, "<color=#FF6666>0</color>"},
        {33, "<color=#FF6666>33</color>"},
        {34, "<color=#FFFF66>34</color>"},
        {66, "<color=#FFFF66>66</color>"},
        {67, "67"},
        {100, "100"},
    };
    for (const Case& c : cases)
    {
        SetRoster({c.hp});
        menu->SelectSoldier(0);
        menu->UpdateSoldierMenu();
        EXPECT_EQ(Desc(), std::string("Health Points:\n") + c.shown + " / 100\nBattles:\n0\nKills:\n0")
            << c.hp;
        EXPECT_EQ(menu->m_txtSoldierName->m_text, "s0");
    }
}

TEST_F(GUIMainMenuSoldierPanelTest, PanelShowsBattlesKillsAndTheFigureStandsOrLies)
{
    // One living soldier and one with no health, so that changing the selection must change the
    // figure's clip both ways.
    SetRoster({80, 0});
    (*loop->GetSoldiers())[0]->m_battles = 7;
    (*loop->GetSoldiers())[0]->m_kills = 12;
    (*loop->GetSoldiers())[0]->m_weaponId = 3;
    menu->SelectSoldier(0);
    menu->UpdateSoldierMenu();
    EXPECT_EQ(Desc(), "Health Points:\n80 / 100\nBattles:\n7\nKills:\n12");
    // The figure is fetched once and checked after each selection: the panel changes the clip on
    // the same figure.
    CharAnim* figure = menu->m_soldierAnim.Get();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetCurrentAnimation()->m_name, "idle");
    EXPECT_TRUE(figure->IsLookSet());

    menu->SelectSoldier(1); // a fallen soldier can be looked at
    menu->UpdateSoldierMenu();
    EXPECT_EQ(menu->m_txtSoldierName->m_text, "s1");
    EXPECT_EQ(figure->GetCurrentAnimation()->m_name, "dead");
    menu->SelectSoldier(0);
    menu->UpdateSoldierMenu();
    EXPECT_EQ(figure->GetCurrentAnimation()->m_name, "idle") << "standing up again overrides the dead clip";

    // Outside the roster the panel keeps what it shows.
    menu->SelectSoldier(9);
    // Index 9 lies past a roster of two, so the name and the figures of s0, shown last, must stay.
    menu->UpdateSoldierMenu();
    EXPECT_EQ(menu->m_txtSoldierName->m_text, "s0");
    EXPECT_EQ(Desc(), "Health Points:\n80 / 100\nBattles:\n7\nKills:\n12");
}

TEST_F(GUIMainMenuSoldierPanelTest, ArmourBonusIsTheTruncatedSumOfHelmetAndShield)
{
    struct Case
    {
        float helmet, shield;
        bool wearHelmet, wearShield;
        const char* bonus;
    };
    // The sum is truncated, not its parts: 1.5 + 2.7 = 4.2 gives +4, while cutting each first
    // would give 1 + 2 = 3. A sum of 0.99 gives 0, and a bonus of 0 adds no text. Armour that is
    // not worn does not count, so 3 and 2 with the shield alone give +2.
    const Case cases[] = {
        {1.5f, 2.7f, true, true, "<color=#AAAAFF> +4</color>"},
        {0.4f, 0.5f, true, true, ""},
        {0.99f, 0.0f, true, true, ""},
        {3.0f, 2.0f, false, true, "<color=#AAAAFF> +2</color>"},
        {3.0f, 2.0f, true, false, "<color=#AAAAFF> +3</color>"},
        {3.0f, 2.0f, false, false, ""},
    };
    for (const Case& c : cases)
    {
        // Made by hand: the catalogue's own records take the test's armour values.
        Items::GetItemDef(eHelmet, 0)->armor = c.helmet;
        Items::GetItemDef(eShield, 0)->armor = c.shield;
        SetRoster({100});
        SoldierDef& s = *(*loop->GetSoldiers())[0];
        // Id 0 is a real item, the record changed above; -1 stands for nothing worn.
        s.m_helmetId = c.wearHelmet ? 0 : -1;
        s.m_shieldId = c.wearShield ? 0 : -1;
        menu->SelectSoldier(0);
        menu->UpdateSoldierMenu();
        EXPECT_EQ(Desc(), std::string("Health Points:\n100 / 100") + c.bonus + "\nBattles:\n0\nKills:\n0")
            << c.helmet << " + " << c.shield;
    }
}

TEST_F(GUIMainMenuSoldierPanelTest, CountersAddTheAmountsOfEachKind)
{
    auto items = std::make_shared<ItemList>();
    auto add = [&](eItemType a_type, int a_id, int a_amount)
    {
        // The catalogue record is copied, so setting the amount changes this stock entry and not
        // the shared definition.
        auto item = std::make_shared<ItemDef>(*Items::GetItemDef(a_type, a_id));
        item->amount = a_amount;
        items->push_back(item);
    };
    add(eShield, 1, 1);
    add(eWeapon, 4, 5);
    add(eShield, 2, 2);
    // The counters add amounts, not entries: shields of two different ids give 1 + 2 = 3, the
    // single weapon entry gives 5, and a kind without entries shows 0.
    SetRoster({100}, items);
    menu->UpdateItemCounters();
    EXPECT_EQ(Counter(eWeapon), "5");
    EXPECT_EQ(Counter(eShield), "3");
    EXPECT_EQ(Counter(eHelmet), "0");
}

TEST_F(GUIMainMenuSoldierPanelTest, DayCaptionAndPreBattleObjects)
{
    menu->UpdateDayText(12);
    EXPECT_EQ(menu->m_dayCaption->m_text, "Day 12");
    // With an empty list both loops below would pass without checking anything.
    ASSERT_FALSE(menu->m_preBattleGui.empty());
    menu->ShowPreBattleGui(true);
    for (const auto& o : menu->m_preBattleGui)
        EXPECT_TRUE(o->IsActiveSelf()) << o->GetName();
    menu->ShowPreBattleGui(false);
    for (const auto& o : menu->m_preBattleGui)
        EXPECT_FALSE(o->IsActiveSelf()) << o->GetName();
}

TEST_F(GUIMainMenuSoldierPanelTest, EmptyChoiceLeavesTheSoldierUnarmedAndTheWeaponInStock)
{
    auto items = std::make_shared<ItemList>();
    auto spare = std::make_shared<ItemDef>(*Items::GetItemDef(eWeapon, 5));
    spare->amount = 1;
    items->push_back(spare);
    // Two soldiers, so the test can tell a change to the selected one from a change to the whole
    // roster.
    SetRoster({100, 100}, items);
    (*loop->GetSoldiers())[1]->m_weaponId = 2;
    menu->SelectSoldier(1);
    menu->UpdateSoldierMenu();
    menu->UpdateItemCounters();
    // The weapon in the soldier's hand is not counted, so the stock shows just the one spare.
    const std::string before = Counter(eWeapon);
    ASSERT_EQ(before, "1");

    Tap("BtnWeapon");
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_inventory));
    EXPECT_EQ(loop->GetCurInventoryType(), eWeapon);

    Tap("inventory_item_none");
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_EQ((*loop->GetSoldiers())[1]->m_weaponId, -1);
    EXPECT_EQ((*loop->GetSoldiers())[0]->m_weaponId, -1) << "only the selected soldier changes";
    // The soldier's weapon 2 has gone back into stock beside the untouched spare weapon 5: 1 + 1 =
    // 2.
    EXPECT_EQ(Counter(eWeapon), "2");
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_ingame));
}

TEST_F(GUIMainMenuSoldierPanelTest, ItemRowEquipsTheSoldierAndReturnsToTheMap)
{
    auto items = std::make_shared<ItemList>();
    auto sword = std::make_shared<ItemDef>(*Items::GetItemDef(eWeapon, 0));
    sword->amount = 1;
    auto shield = std::make_shared<ItemDef>(*Items::GetItemDef(eShield, 3));
    shield->amount = 1;
    // The shield goes in first, so the row itemlist_0 tapped later stands for it.
    items->push_back(shield);
    items->push_back(sword);
    SetRoster({100}, items);
    menu->SelectSoldier(0);

    Tap("BtnShield");
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_EQ(loop->GetCurInventoryType(), eShield);
    Tap("itemlist_0");
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_EQ((*loop->GetSoldiers())[0]->m_shieldId, 3);
    // The test does not call UpdateItemCounters here, so the path from the tapped row has to
    // refresh the labels itself. The one spare shield is now worn, and the sword is untouched.
    EXPECT_EQ(Counter(eShield), "0");
    EXPECT_EQ(Counter(eWeapon), "1");
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_ingame));

    Tap("BtnHelmet"); // no spare helmets: the list is empty and only the way back is left
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_EQ(loop->GetCurInventoryType(), eHelmet);
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_inventory));
    SceneObject* back = nullptr; // the popup has a button of that name too
    // Two buttons share this name, so the search goes by height: it takes the one whose y is less
    // than 50 above the inventory view.
    scene.Walk(
        [&](SceneObject& o)
        {
            if (o.GetName() == "BtnBackToIngame" && o.GetPosition().y < CameraViews::c_inventory.y + 50)
                back = &o;
            return back == nullptr;
        });
    Tap(back);
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_ingame));
}

TEST_F(GUIMainMenuSoldierPanelTest, TappingARosterRowUnderlinesOnlyThatRow)
{
    SetRoster({100, 90, 80, 70, 60, 50});
    menu->SelectSoldier(0);
    menu->UpdateSoldierMenu();
    SceneObject* rows = menu->m_soldierBtnParent.Get();
    ASSERT_NE(rows, nullptr);

    Tap("soldierlist_4");
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_EQ(menu->GetSelectedSoldier(), 4);
    EXPECT_EQ(menu->m_txtSoldierName->m_text, "s4");
    std::vector<TextLabel*> labels;
    rows->GetComponentsInChildren(labels, true);
    // The check inside the loop would also pass if no label were underlined, so the count must
    // come to exactly 1.
    int underlined = 0;
    for (TextLabel* label : labels)
    {
        // The label is a child of the row, so the row's name is read from the label's parent.
        const SceneObject* row = label->GetObject().GetParent();
        if (!label->m_underline) continue;
        ++underlined;
        EXPECT_EQ(row->GetName(), "soldierlist_4");
    }
    EXPECT_EQ(underlined, 1);
}

TEST_F(GUIMainMenuSoldierPanelTest, LinksOnTheMainPageOpenAboutAndPrivacy)
{
    ShowView(CameraViews::c_menu);
    Tap("_btn_legal");
    EXPECT_EQ(menu->GetMenuPage(), "ABOUT");
    EXPECT_EQ(TakeClicks(), 1);
    // Back to the main page for the second link. This direct call adds no button click, as the
    // count after the next tap is still 1.
    menu->SwitchMenu("MAIN_MENU");
    Tap("_btn_privacy");
    EXPECT_EQ(menu->GetMenuPage(), "PRIVACY_POLICY");
    EXPECT_EQ(TakeClicks(), 1);
}

TEST_F(GUIMainMenuSoldierPanelTest, OtherTappedObjectsAreLeftToTheirOwners)
{
    SetRoster({100, 100});
    // Selecting the second soldier makes a selection that falls back to the first visible.
    menu->SelectSoldier(1);
    ShowView(CameraViews::c_ingame);
    Tap("map");
    EXPECT_EQ(menu->GetSelectedSoldier(), 1);
    EXPECT_EQ(TakeClicks(), 1) << "the map's own click only";
    EXPECT_EQ(menu->GetMenuPage(), "MAIN_MENU");
}

// The panel's figure wears the items with the generated art loaded.
class SoldierPanelWithArt : public GUIMainMenuSoldierPanelTest
{
protected:
    // The art has to be chosen before the base setup builds the scene.
    void SetUp() override
    {
        fresh.UseGeneratedArt();
        GUIMainMenuSoldierPanelTest::SetUp();
    }
    const TextLabel& Stats(const char* a_slot)
    {
        return *ActiveObject(std::string(a_slot) + "_stats")->GetComponent<TextLabel>();
    }
    const SpriteView& Preview(const char* a_slot)
    {
        return *ActiveObject(std::string(a_slot) + "_preview")->GetComponent<SpriteView>();
    }
};

TEST_F(SoldierPanelWithArt, TheSlotsShowTheWornItemsAndTheirFigures)
{
    SetRoster({100});
    SoldierDef& s = *(*loop->GetSoldiers())[0];
    s.m_weaponId = 0;  // the sword: 25 DPS
    s.m_shieldId = 7;  // the epic shield: 50 ARM
    s.m_helmetId = -1; // nothing on the head
    menu->SelectSoldier(0);
    menu->UpdateSoldierMenu();
    Run(0.1f); // the previews follow in the fixed step
    EXPECT_EQ(Preview("BtnWeapon").m_sprite, "chars_weapons_0");
    EXPECT_EQ(Stats("BtnWeapon").m_text, "<color=#444444>DPS\n25</color>");
    EXPECT_EQ(Preview("BtnShield").m_sprite, "chars_shields_7");
    EXPECT_EQ(Stats("BtnShield").m_text, "<color=#6666FF>ARM\n50</color>");
    EXPECT_TRUE(Preview("BtnHelmet").m_sprite.empty()) << "nothing worn, nothing shown";
    EXPECT_EQ(Stats("BtnHelmet").m_text, "");

    // Taking the weapon off shows it gone from the slot.
    menu->BtnWeapon();
    // No item is picked between the two calls. Opening the slot already takes the weapon off, and
    // going back without a choice leaves it off.
    menu->BtnBackToIngame();
    Run(0.1f);
    // An emptied slot differs from one that had nothing in it from the start: the helmet slot
    // above has no sprite at all, while this one shows the frame.
    EXPECT_EQ(Preview("BtnWeapon").m_sprite, "gui_slot") << "a slot emptied shows the empty frame";
    EXPECT_EQ(Stats("BtnWeapon").m_text, "");
}

TEST_F(GUIMainMenuSoldierPanelTest, TheFallenCannotBeEquippedSoNoItemIsLostOnThem)
{
    auto items = std::make_shared<ItemList>();
    auto sword = std::make_shared<ItemDef>(*Items::GetItemDef(eWeapon, 0));
    sword->amount = 2;
    items->push_back(sword);
    // The first soldier is fallen and the second alive, so the same stock serves the refused and
    // the allowed assignment.
    SetRoster({0, 100}, items);
    menu->SelectSoldier(0);
    menu->UpdateSoldierMenu();
    menu->UpdateItemCounters();
    ASSERT_EQ(Counter(eWeapon), "2");

    Tap("BtnWeapon");
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_ingame)) << "no inventory for the fallen";
    // Even asked directly, the item stays in stock.
    loop->AssignItemToPlayer(0, 0);
    EXPECT_EQ((*loop->GetSoldiers())[0]->m_weaponId, -1);
    // The labels are refreshed by hand, so a stale counter cannot hide a lost item.
    menu->UpdateItemCounters();
    EXPECT_EQ(Counter(eWeapon), "2");
    // The living still can.
    loop->AssignItemToPlayer(1, 0);
    EXPECT_EQ((*loop->GetSoldiers())[1]->m_weaponId, 0);
}

TEST_F(GUIMainMenuSoldierPanelTest, BackOnTheLivingListThePanelLeavesTheFallen)
{
    SetRoster({0, 100, 100});
    menu->SelectSoldier(1);
    menu->UpdateSoldierMenu();
    // Switches the list from the living to the fallen, where s0 is the one soldier listed.
    Tap("BtnDeadAliveSwitch");
    Tap("soldierlist_0");
    ASSERT_EQ(menu->m_txtSoldierName->m_text, "s0");
    Tap("BtnDeadAliveSwitch");
    // The fallen s0 is not on the living list, so the selection moves to the first soldier who is,
    // s1.
    EXPECT_EQ(menu->GetSelectedSoldier(), 1);
    EXPECT_EQ(menu->m_txtSoldierName->m_text, "s1") << "the panel shows one of the listed";
}
