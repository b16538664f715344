// The interface art drawn at build time (tools/make_gui): every gui_ and rest_ picture the game
// scene asks for exists in the generated Gui folder as a readable PNG, so none falls back to a
// flat rectangle. And the way the scene lays that art out: what is shown when, what covers what,
// and that each part stays inside the panel or card it belongs to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SettledView.h"
#include "battle/CharacterControl.h"
#include "battle/FighterMarker.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIRest.h"
#include "campaign/GameLoop.h"
#include "campaign/LootPlace.h"
#include "localisation/LNG.h"
#include "platform/Camera.h"
#include "platform/ClickHandler.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "scene/LinkLineFit.h"
#include "scene/SceneParts.h"
#include "support/FreshGame.h"

namespace
{
const std::string c_guiFolder = std::string(SKIRMORA_GENERATED_ASSETS) + "/Gui/";

bool IsInterfaceArt(const std::string& a_sprite)
{
    return a_sprite.rfind("gui_", 0) == 0 || a_sprite.rfind("rest_", 0) == 0;
}

// Every interface sprite name the scene holds: on its sprite views (templates included) and in
// the lists that components swap in later (health icons, stars, health bars, place pictures).
std::set<std::string> SceneArtNames()
{
    FreshGame fresh;
    Scene scene{fresh.Get()};
    GameScene::Build(scene);
    std::set<std::string> names;
    auto add = [&](const std::string& a_sprite)
    {
        if (IsInterfaceArt(a_sprite)) names.insert(a_sprite);
    };
    scene.Walk(
        [&](SceneObject& a_object)
        {
            if (const SpriteView* view = a_object.GetComponent<SpriteView>()) add(view->m_sprite);
            if (const CharacterControl* fighter = a_object.GetComponent<CharacterControl>())
                for (const std::string& s : fighter->m_hpBarSprites)
                    add(s);
            if (const FighterMarker* marks = a_object.GetComponent<FighterMarker>())
            {
                add(marks->m_bossMarkerSprite);
                for (const std::string& s : marks->m_bossBarSprites)
                    add(s);
            }
            if (const GUIRest* rest = a_object.GetComponent<GUIRest>())
                for (const LootPlace& place : rest->m_places)
                    add(place.look);
            if (const GameLoop* loop = a_object.GetComponent<GameLoop>())
            {
                for (const std::string& s : loop->m_hpSprites)
                    add(s);
                for (const std::string& s : loop->m_starSprites)
                    add(s);
            }
            return true;
        });
    return names;
}

struct PngSize
{
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size from the PNG header; 0 x 0 when the file is missing or is no PNG.
PngSize ReadPngSize(const std::string& a_path)
{
    std::ifstream in(a_path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {};
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (head[i] != signature[i]) return {};
    if (std::string(reinterpret_cast<const char*>(head + 12), 4) != "IHDR") return {};
    auto word = [&](int a_at)
    {
        return static_cast<uint32_t>(head[a_at]) << 24 | static_cast<uint32_t>(head[a_at + 1]) << 16 |
               static_cast<uint32_t>(head[a_at + 2]) << 8 | static_cast<uint32_t>(head[a_at + 3]);
    };
    return {word(16), word(20)};
}
} // namespace

TEST(GuiArt, EveryInterfaceSpriteOfTheSceneIsDrawn)
{
    const std::set<std::string> names = SceneArtNames();
    // Each place the names come from was reached: sprite views, health bars, rest pictures, lists.
    for (const char* expected : {"gui_map", "gui_panel", "gui_hpbar_left_3", "gui_hpbar_boss_0",
                                 "gui_side_marker_boss", "rest_place_5", "gui_hp_dead", "gui_stars_5"})
        EXPECT_EQ(names.count(expected), 1u) << expected;
    for (const std::string& name : names)
    {
        const PngSize size = ReadPngSize(c_guiFolder + name + ".png");
        EXPECT_GT(size.width, 0u) << name << " is missing from " << c_guiFolder;
        EXPECT_GT(size.height, 0u) << name;
    }
}

TEST(GuiArt, TheSectorMapIsSquareSoItsCellsMeetTheGrid)
{
    // The map's grid is laid over the picture 8 x 8; a picture out of square would shift the cells.
    const PngSize map = ReadPngSize(c_guiFolder + "gui_map.png");
    ASSERT_GT(map.width, 0u);
    EXPECT_EQ(map.width, map.height);
    EXPECT_EQ(map.width % 8, 0u);
}

namespace
{
struct Rect
{
    float left, bottom, right, top;
    bool Contains(const Rect& a_in, float a_slack = 0.01f) const
    {
        return a_in.left >= left - a_slack && a_in.right <= right + a_slack &&
               a_in.bottom >= bottom - a_slack && a_in.top <= top + a_slack;
    }
};

// Where a sprite view draws, in world units.
Rect SpriteRect(const SceneObject& a_object)
{
    const SpriteView* view = a_object.GetComponent<SpriteView>();
    const Vec3 p = a_object.GetPosition();
    const Vec3 s = a_object.GetLossyScale();
    const float w = view ? view->m_size.x * std::abs(s.x) / 2 : 0,
                h = view ? view->m_size.y * std::abs(s.y) / 2 : 0;
    return {p.x - w, p.y - h, p.x + w, p.y + h};
}

// The height a label takes with a_lines lines (the block is centred on the label's object), at
// its box's width.
Rect LabelRect(const TextLabel& a_label, int a_lines)
{
    const Vec3 p = a_label.GetObject().GetPosition();
    const Vec3 s = a_label.GetObject().GetLossyScale();
    const float w = a_label.m_boxSize.x * std::abs(s.x) / 2;
    const float h = a_label.m_fontSize * static_cast<float>(a_lines) * std::abs(s.y) / 2;
    return {p.x - w, p.y - h, p.x + w, p.y + h};
}

// Visits a_root and its descendants, depth-first; a_visit returns false to skip an object's children.
void WalkBelow(SceneObject& a_root, const std::function<bool(SceneObject&)>& a_visit)
{
    if (!a_visit(a_root)) return;
    for (size_t i = 0; i < a_root.GetChildCount(); ++i)
        WalkBelow(*a_root.GetChild(i), a_visit);
}

class GuiLayout : public ::testing::Test
{
protected:
    FreshGame fresh{3};
    Scene scene{fresh.Get()};
    GUIMainMenu* menu = nullptr;

    void SetUp() override
    {
        GameScene::Build(scene);
        Frame();
        menu = scene.FindComponent<GUIMainMenu>();
        ASSERT_NE(menu, nullptr);
    }
    void Frame() { scene.Tick(1.0f / 60); }
    SceneObject* Named(const std::string& a_name)
    {
        SceneObject* o = SceneParts::Find(scene, a_name);
        EXPECT_NE(o, nullptr) << a_name;
        return o;
    }
    bool Shown(const std::string& a_name)
    {
        const SceneObject* o = Named(a_name);
        return o && o->IsActiveInHierarchy();
    }
};
} // namespace

TEST_F(GuiLayout, TheBattleSetUpPartsShowOnlyWhileTheFormationIsArranged)
{
    const char* parts[] = {"BtnBeginBattle", "battle_info"};
    for (const char* p : parts)
        EXPECT_FALSE(Shown(p)) << p << " at start";

    menu->BtnNewGame();
    menu->BtnBackToIngame();
    Frame();
    for (const char* p : parts)
        EXPECT_FALSE(Shown(p)) << p << " on the map";

    menu->BtnBattleTravel(); // a new map selects the enemy sector next to the squad
    Frame();
    for (const char* p : parts)
        EXPECT_TRUE(Shown(p)) << p << " while the formation is arranged";

    menu->BtnBeginBattle();
    Frame();
    for (const char* p : parts)
        EXPECT_FALSE(Shown(p)) << p << " once the fight runs";
}

TEST_F(GuiLayout, TheBusyWheelWaitsBehindTheActionButtonAndIsCoveredByIt)
{
    SceneObject* wheel = Named("busy_wheel");
    SceneObject* button = Named("BtnBattleTravel");
    ASSERT_TRUE(wheel && button);
    const SpriteView* w = wheel->GetComponent<SpriteView>();
    const SpriteView* b = button->GetComponent<SpriteView>();
    ASSERT_TRUE(w && b);
    EXPECT_EQ(w->m_sortingLayer, b->m_sortingLayer);
    EXPECT_LT(w->m_sortingOrder, b->m_sortingOrder) << "drawn after the button, the wheel would sit on it";
    EXPECT_TRUE(SpriteRect(*button).Contains(SpriteRect(*wheel)))
        << "the wheel would peek out beside the button";
}

TEST_F(GuiLayout, TheMenuCardHoldsEachPageWithoutAnEmptyBand)
{
    SceneObject* card = Named("menu_card");
    ASSERT_NE(card, nullptr);
    // Every button of the shown page lies on the card, and the card ends close to the page's
    // first and last button or text: no third of it stays empty.
    auto check = [&](const std::string& a_what)
    {
        SCOPED_TRACE(a_what);
        Frame();
        const Rect c = SpriteRect(*card);
        float highest = -1e9f, lowest = 1e9f;
        int buttons = 0;
        for (const char* page : {"main_page", "load_save_page", "settings_page", "about_page"})
        {
            SceneObject* root = Named(page);
            if (!root || !root->IsActiveInHierarchy()) continue;
            WalkBelow(*root,
                      [&](SceneObject& o)
                      {
                          if (!o.IsActiveInHierarchy()) return false;
                          Rect r{};
                          if (o.GetComponent<ClickHandler>())
                          {
                              r = SpriteRect(o);
                              EXPECT_TRUE(c.Contains(r)) << o.GetName() << " off the card";
                              ++buttons;
                          }
                          else if (const TextLabel* t = o.GetComponent<TextLabel>(); t && !t->m_text.empty())
                              r = LabelRect(*t, 1 + static_cast<int>(std::count(t->m_text.begin(),
                                                                                t->m_text.end(), '\n')));
                          else
                              return true;
                          highest = std::max(highest, r.top);
                          lowest = std::min(lowest, r.bottom);
                          return true;
                      });
        }
        ASSERT_GT(buttons, 0);
        EXPECT_LT(c.top - highest, 6.0f) << "empty card above the page's content";
        EXPECT_LT(lowest - c.bottom, 6.0f) << "empty card below the page's content";
    };
    check("main page, no campaign");
    menu->BtnLoadGame();
    check("load page");
    menu->BtnSettings();
    check("settings page");
    menu->BtnAbout();
    check("about page");
    menu->BtnNewGame();
    menu->BtnMenu();
    check("main page with a campaign");
}

TEST_F(GuiLayout, AnItemCardKeepsItsNameStatsAndPicturesInside)
{
    GameLoop* loop = scene.FindComponent<GameLoop>();
    ASSERT_NE(loop, nullptr);
    SceneObject* card = loop->m_itemRowTemplate.Get();
    ASSERT_NE(card, nullptr);
    SceneObject* bg = card->FindDescendant("card_bg");
    ASSERT_NE(bg, nullptr);
    const Rect inside = SpriteRect(*bg);
    // A long name takes two lines; a weapon's stats always take two (DPS, then RNG).
    for (const char* label : {"txt_name", "txt_stats"})
    {
        SceneObject* o = card->FindDescendant(label);
        ASSERT_NE(o, nullptr) << label;
        const Rect text = LabelRect(*o->GetComponent<TextLabel>(), 2);
        EXPECT_GT(text.bottom, inside.bottom) << label;
        EXPECT_LT(text.top, inside.top) << label;
    }
    for (const char* sprite : {"sprite_item", "sprite_stars"})
    {
        SceneObject* o = card->FindDescendant(sprite);
        ASSERT_NE(o, nullptr) << sprite;
        EXPECT_TRUE(inside.Contains(SpriteRect(*o))) << sprite;
    }
    // The parts do not overlap one another, top to bottom.
    const Rect name = LabelRect(*card->FindDescendant("txt_name")->GetComponent<TextLabel>(), 1);
    const Rect stats = LabelRect(*card->FindDescendant("txt_stats")->GetComponent<TextLabel>(), 2);
    const Rect stars = SpriteRect(*card->FindDescendant("sprite_stars"));
    const Rect picture = SpriteRect(*card->FindDescendant("sprite_item"));
    EXPECT_LE(picture.top, name.bottom + 0.01f);
    EXPECT_LE(stars.top, picture.bottom + 0.01f);
    EXPECT_LE(stats.top, stars.bottom + 0.01f);
}

TEST_F(GuiLayout, TheEmptyItemChoiceTakesTheListsFreeFirstCell)
{
    GameLoop* loop = scene.FindComponent<GameLoop>();
    ASSERT_NE(loop, nullptr);
    SceneObject* rows = loop->m_inventoryItemsParent.Get();
    ASSERT_NE(rows, nullptr);
    // Cell 0 of the list, left free by the list itself.
    const GameLoop::ListGrid& g = loop->m_inventoryGrid;
    const Vec3 cell0 = rows->TransformPoint({g.firstX, g.firstY, 0});
    const Vec3 cell1 = rows->TransformPoint({g.firstX + g.stepX, g.firstY, 0});
    SceneObject* none = Named("inventory_item_none");
    ASSERT_NE(none, nullptr);
    const Rect r = SpriteRect(*none);
    EXPECT_NEAR((r.left + r.right) / 2, cell0.x, 0.01f);
    EXPECT_NEAR((r.bottom + r.top) / 2, cell0.y, 0.01f);
    EXPECT_LT(r.right, cell1.x - (r.right - r.left) / 2) << "the empty choice overlaps the first item";
    // And it stays on the screen.
    const float halfWidth = CameraViews::c_orthoSize * 9 / 16;
    EXPECT_GE(r.left, CameraViews::c_inventory.x - halfWidth);
}

TEST_F(GuiLayout, TheEndScreensButtonIsAnOkThatClosesIt)
{
    SceneObject* ok = Named("RestartGame");
    ASSERT_NE(ok, nullptr);
    std::vector<TextLabel*> labels;
    ok->GetComponentsInChildren<TextLabel>(labels, true);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->m_text, "OK");
    EXPECT_FALSE(ok->IsActiveSelf()) << "shown only once the last value is in";
}

TEST(GuiLayoutLinks, WidthsCountChineseCharactersTwiceAsWideAsLetters)
{
    EXPECT_FLOAT_EQ(LinkLineFit::EstimateWidth("\xe4\xb8\xad\xe6\x96\x87"),
                    2 * LinkLineFit::EstimateWidth("ab"));
    EXPECT_FLOAT_EQ(LinkLineFit::EstimateWidth("\xd0\x96\xd0\x96"), LinkLineFit::EstimateWidth("ab"))
        << "a Cyrillic letter is one character, not its two bytes";
    EXPECT_FLOAT_EQ(LinkLineFit::EstimateWidth(""), 0);
}

TEST(GuiLayoutLinks, ATapOnTheLongRussianPrivacyWordOpensThePrivacyPage)
{
    // "Об игре     Конфиденциальность": the right word starts well left of the line's middle.
    struct Case
    {
        const char* language;
        float x; // world x from the menu's centre, on the given link's words
        bool privacy;
    };
    const Case cases[] = {
        {"ru", -3.0f, true},  {"ru", -9.0f, false}, {"en", 3.0f, true},
        {"en", -6.0f, false}, {"zh", 4.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.language) + " at " + std::to_string(c.x));
        FreshGame fresh;
        LNG::Init(c.language);
        Scene scene{fresh.Get()};
        GameScene::Build(scene);
        scene.Tick(1.0f / 60);
        scene.Tick(1.0f / 60);
        GUIMainMenu* menu = scene.FindComponent<GUIMainMenu>();
        SceneObject* line = SceneParts::Find(scene, "menu_links");
        ASSERT_TRUE(menu && line);
        const Vec3 at{CameraViews::c_menu.x + c.x, line->GetPosition().y, 0};
        WaitForSettledView(scene);
        const Vec3 s = scene.GetMainCamera()->WorldToScreenPoint(at);
        scene.Input().BeginFrame({{s.x, s.y}, true, false}, 1080, 1920);
        scene.Tick(1.0f / 60);
        scene.Input().BeginFrame({{s.x, s.y}, false, false}, 1080, 1920);
        scene.Tick(1.0f / 60);
        ASSERT_TRUE(menu->m_privacyParent.Get() && menu->m_aboutParent.Get());
        EXPECT_EQ(menu->m_privacyParent.Get()->IsActiveSelf(), c.privacy);
        EXPECT_EQ(menu->m_aboutParent.Get()->IsActiveSelf(), !c.privacy);
    }
    LNG::Init("en");
}
