// The authored scene as the game components meet it: templates wait inactive and take no taps,
// their copies come alive, and nothing drawn over the map can catch a tap meant for it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleControl.h"
#include "battle/CharacterControl.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIMap.h"
#include "campaign/GUIRest.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "platform/BoxCollider.h"
#include "platform/ClickHandler.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/ScreenView.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"
#include "support/GameSceneFixture.h"

namespace
{
// Builds the full game scene and checks it through its live objects: which are active, where they
// stand, and which carry tappable colliders. The fixture tests share component pointers looked up
// once per test, then drive the game by calling the menu's button methods and running frames with
// Tick, so that a step's effects are in the scene before they are read. The last test works
// without the fixture, building a new scene for each screen size and comparing positions between
// them.
constexpr float c_frame = 1.0f / 60.0f;

class GameSceneTest : public GameSceneFixture
{
protected:
    GameSceneTest() : GameSceneFixture(2) {}

    GUIMainMenu* menu = nullptr;
    GameLoop* loop = nullptr;
    GUIMap* map = nullptr;
    BattleControl* battle = nullptr;
    GUIRest* rest = nullptr;

    // The scene has to be built before the lookups, which search its objects. A failed assertion
    // here keeps the test body from running, so the tests use the five pointers without checking
    // them.
    void SetUp() override
    {
        BuildGame();
        menu = scene.FindComponent<GUIMainMenu>();
        loop = scene.FindComponent<GameLoop>();
        map = scene.FindComponent<GUIMap>();
        battle = scene.FindComponent<BattleControl>();
        rest = scene.FindComponent<GUIRest>();
        ASSERT_TRUE(menu && loop && map && battle && rest);
    }

    struct Template
    {
        std::string what;
        // Null when the scene left the reference unset; the entry is still listed so that a test
        // can report it by name.
        const SceneObject* object;
    };
    std::vector<Template> Templates() const
    {
        std::vector<Template> out = {
            {"message (turn)", menu->m_messageTemplate.Get()},
            {"fog", map->m_fogTemplate.Get()},
            {"recruit", rest->m_soldierTemplate.Get()},
            {"soldier row", loop->m_soldierRowTemplate.Get()},
            {"item row", loop->m_itemRowTemplate.Get()},
            {"soldier", battle->m_soldierTemplate.Get()},
            {"enemy", battle->m_enemyTemplate.Get()},
            {"message (battle)", battle->m_messageTemplate.Get()},
        };
        // Projectile templates hang on the fighter templates' own component, so they are reached
        // through it. A null fighter is skipped here because its entry above already carries the
        // null.
        for (const SceneObject* fighter : {battle->m_soldierTemplate.Get(), battle->m_enemyTemplate.Get()})
            if (fighter)
                if (const CharacterControl* c = fighter->GetComponent<CharacterControl>())
                    out.push_back({"projectile", c->m_projectileTemplate.Get()});
        return out;
    }
    // Every collider on a tappable layer, at the object or below it, counting inactive ones too.
    static int TappableColliders(const SceneObject& a_object)
    {
        std::vector<BoxCollider*> colliders;
        a_object.GetComponentsInChildren<BoxCollider>(colliders, true);
        int n = 0;
        for (BoxCollider* c : colliders)
            n += ((1u << c->GetObject().GetLayer()) & SceneLayers::c_guiMask) != 0;
        return n;
    }
};
} // namespace

TEST_F(GameSceneTest, TemplatesWaitInactiveSoTheyTakeNoTaps)
{
    for (const Template& t : Templates())
    {
        SCOPED_TRACE(t.what);
        ASSERT_NE(t.object, nullptr);
        // Asks about the hierarchy, so a template passes whether it is switched off itself or sits
        // under an inactive parent.
        EXPECT_FALSE(t.object->IsActiveInHierarchy());
    }
}

TEST_F(GameSceneTest, CopiesOfTemplatesComeAlive)
{
    menu->BtnNewGame();
    menu->BtnBackToIngame();
    scene.Tick(c_frame);
    int rows = 0, fog = 0;
    scene.Walk(
        [&](SceneObject& o)
        {
            // rfind with start 0 can match only at the beginning, which makes this a prefix test.
            // Inactive rows are left out of the count.
            if (o.GetName().rfind("soldierlist_", 0) == 0 && o.IsActiveInHierarchy()) ++rows;
            return true;
        });
    for (size_t i = 0; i < map->GetObject().GetChildCount(); ++i)
        fog += map->GetObject().GetChild(i)->IsActiveInHierarchy();
    EXPECT_EQ(rows, 3) << "the starting squad";
    // Each active child added 1, so equality means that no fog copy is inactive; the check below
    // keeps a map without any fog from passing as 0 == 0.
    EXPECT_EQ(fog, static_cast<int>(map->GetObject().GetChildCount()));
    EXPECT_GT(fog, 0);

    menu->BtnBattleTravel(); // the new map selects the enemy sector next to the squad
    scene.Tick(c_frame);
    const std::vector<CharacterControl*> fighters = battle->GetSetUpFighters();
    // Without this an empty list would skip the loop and pass with nothing checked.
    ASSERT_FALSE(fighters.empty());
    for (CharacterControl* c : fighters)
        EXPECT_TRUE(c->GetObject().IsActiveInHierarchy()) << c->GetObject().GetName();
}

TEST_F(GameSceneTest, NothingOverTheMapCatchesATapAndTheMapHasOnlyFogBelowIt)
{
    menu->BtnNewGame();
    scene.Tick(c_frame);
    std::vector<std::pair<std::string, const SceneObject*>> overMap = {
        {"selector", map->m_selector.Get()},
        {"player marker", map->m_sectorPlayer.Get()},
        {"conquered marker", map->m_conqueredEnemySector.Get()},
    };
    for (const auto& h : map->m_sectorNeutral)
        overMap.emplace_back("neutral marker", h.Get());
    for (const auto& h : map->m_sectorEnemy)
        overMap.emplace_back("enemy marker", h.Get());
    overMap.emplace_back("fog template", map->m_fogTemplate.Get());
    for (size_t i = 0; i < map->GetObject().GetChildCount(); ++i)
        overMap.emplace_back("fog", map->GetObject().GetChild(i));
    for (const auto& [what, object] : overMap)
    {
        SCOPED_TRACE(what);
        ASSERT_NE(object, nullptr);
        // Inactive colliders count too, so a marker that is hidden at this moment is held to the
        // same rule as a visible one.
        EXPECT_EQ(TappableColliders(*object), 0);
    }
    // Every child of the map is a copy of the fog: the next redraw removes them all.
    map->SetPlayerSector(57);
    scene.Tick(c_frame);
    std::vector<int> fogged;
    for (int i = 0; i < GUIMap::c_sectorCount; ++i)
    {
        const MapSquareRef s = map->GetSector(i);
        const int p = map->GetPlayerSectorIndex();
        // Sectors are numbered row by row, 8 to a row. The modulo tests stop a row's end from
        // touching the next row's start: from 7, sector 8 is not next because 8 % 8 is 0. From 57
        // the neighbours are 49, 56 and 58.
        const bool next =
            i == p + 8 || i == p - 8 || (i == p + 1 && i % 8 != 0) || (i == p - 1 && p % 8 != 0);
        if (s->m_passable && s->m_enemyForce > 0 && i != p && !next) fogged.push_back(i);
    }
    // Copies surviving from the earlier redraw, or a child that is not fog, would push the count
    // above the expected one.
    EXPECT_EQ(map->GetObject().GetChildCount(), fogged.size());
}

TEST_F(GameSceneTest, TheBattleViewOffersOnlyTheBeginButtonThenSpeedAndSkipWhileTheFightRuns)
{
    menu->BtnNewGame();
    menu->BtnBackToIngame();
    scene.Tick(c_frame);
    menu->BtnBattleTravel(); // the new map selects the enemy sector next to the squad
    scene.Tick(c_frame);
    // Buttons in front of the camera at the battle view: the view is 10 units high at 9:16.
    auto buttonsInView = [&]
    {
        const Vec3 view = CameraViews::c_battle;
        std::vector<std::string> names;
        scene.Walk(
            [&](SceneObject& o)
            {
                // Nothing below an inactive object can be active in the hierarchy, so no button is
                // missed by stopping here.
                if (!o.IsActiveInHierarchy()) return false;
                const Vec3 p = o.GetPosition();
                // At 9:16 a view 10 units high reaches 5 up and 2.8125 sideways from its centre;
                // the limits are slightly wider. They apply to the object's centre and use the
                // fixed battle view, so the camera need not have arrived.
                const bool inView = std::abs(p.x - view.x) < 3.0f && std::abs(p.y - view.y) < 5.5f;
                if (inView && o.GetComponent<ClickHandler>()) names.push_back(o.GetName());
                return true;
            });
        return names;
    };
    // Names are compared as a whole list in walk order, so an extra button fails the test just as
    // a missing one does.
    EXPECT_EQ(buttonsInView(),
              (std::vector<std::string>{"BtnFormationLine", "BtnFormationWedge", "BtnBeginBattle"}))
        << "the presets and begin, no way out of the formation";
    menu->BtnBeginBattle();
    scene.Tick(c_frame);
    EXPECT_EQ(buttonsInView(), (std::vector<std::string>{"BtnBattleSpeed", "BtnBattleSkip"}));
}

TEST_F(GameSceneTest, TheFormationPresetsAreFingerSizedAndInViewOnATallPhone)
{
    menu->BtnNewGame();
    menu->BtnBackToIngame();
    scene.Tick(c_frame);
    menu->BtnBattleTravel();
    // 240 frames of 1/60 s make 4 seconds. The projection below reads the real camera, so its
    // position matters here.
    for (int i = 0; i < 240; ++i)
        scene.Tick(c_frame); // the camera arrives at the battle
    scene.Input().BeginFrame({{0, 0}, false, false}, 390, 844);
    const std::optional<ScreenView> view = ScreenView::Of(scene.GetMainCamera(), 390, 844);
    ASSERT_TRUE(view);
    for (const char* name : {"BtnFormationLine", "BtnFormationWedge"})
    {
        SCOPED_TRACE(name);
        SceneObject* button = SceneParts::Find(scene, name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsActiveInHierarchy());
        // Half the collider's size in world units, with the scale of all parents included.
        const Vec3 half =
            Vec3::Scale(button->GetComponent<BoxCollider>()->m_size, button->GetLossyScale()) * 0.5f;
        // World y grows upwards but screen y downwards, so the top edge takes +half.y and yields
        // the smaller screen y.
        const Vec2 topLeft = view->ToScreen(button->GetPosition() + Vec3(-half.x, half.y, 0));
        const Vec2 bottomRight = view->ToScreen(button->GetPosition() + Vec3(half.x, -half.y, 0));
        EXPECT_GE(bottomRight.y - topLeft.y, 40.0f) << "pixels tall";
        EXPECT_GE(topLeft.x, 0.0f);
        EXPECT_LE(bottomRight.x, 390.0f);
        EXPECT_GE(topLeft.y, 0.0f);
    }
}

// On a screen of another shape the corner buttons follow the screen's sides; the rest keeps the
// design's places.
TEST(GameSceneShape, OnlyTheCornerButtonsShiftForTheScreensShape)
{
    struct Placed
    {
        std::string name;
        float x;
    };
    auto placesAt = [](int a_width, int a_height)
    {
        FreshGame fresh;
        Scene scene{fresh.Get()};
        // The screen size is set before the scene is built and ticked, so the layout is made for
        // this shape.
        scene.Input().BeginFrame({}, a_width, a_height);
        GameScene::Build(scene);
        scene.Tick(c_frame);
        std::vector<Placed> out;
        for (const char* name :
             {"BtnMenu", "OnBtnMenu", "BtnCloseLoadSaveSettingsAbout", "BtnNewGame", "BtnBattleTravel"})
        {
            const SceneObject* o = scene.FindObject(name);
            // A missing object becomes NAN, which fails every EXPECT_NEAR instead of passing as a
            // position.
            out.push_back({name, o ? o->GetLocalPosition().x : NAN});
        }
        return out;
    };
    const std::vector<Placed> design = placesAt(1080, 1920);
    // A tall phone keeps the design's width, so the corners stay; a 3:4 screen is wider.
    const std::vector<Placed> phone = placesAt(390, 844); // 9:19.5
    const std::vector<Placed> wide = placesAt(600, 800);
    // 0.75 / 0.5625 = 1.333, so a corner button at x = -3 in the design is expected at -4 on the
    // wide screen.
    const float ratio = (600.0f / 800) / (9.0f / 16);
    ASSERT_EQ(design.size(), phone.size());
    for (size_t i = 0; i < design.size(); ++i)
    {
        SCOPED_TRACE(design[i].name);
        // Relies on the order of names in placesAt: the first three are the corner buttons, the
        // last two stay put.
        const bool corner = i < 3;
        EXPECT_NEAR(phone[i].x, design[i].x, 1e-3f);
        EXPECT_NEAR(wide[i].x, corner ? design[i].x * ratio : design[i].x, 1e-3f);
    }
}
