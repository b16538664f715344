// The rest screen on the real battle view: the place kinds and cards of the scene, the picture
// drawing, the chances on the captions and in the roll, picks through the 3D button layer, the
// findings hopping out of the picked place and the screen closing by itself.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "battle/CharAnim.h"
#include "battle/CharacterControl.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIMap.h"
#include "campaign/GUIRest.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "presentation/AnimBox.h"
#include "presentation/AudioBox.h"
#include "presentation/GUI3dMaster.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "scene/ListTemplates.h"
#include "scene/RestScreen.h"
#include "scene/SceneLayers.h"
#include "scene/SoundClips.h"
#include "support/FreshGame.h"

namespace
{
constexpr float c_frame = 1.0f / 60.0f;

std::string CaptionText(int a_recruit, int a_loot)
{
    return "SCAVENGE\n<color=#00aa00>" + std::to_string(a_recruit) +
           "%</color> <color=#00000044>Recruit</color>\n<color=#00aa00>" + std::to_string(a_loot) +
           "%</color> <color=#00000044>Loot</color>";
}

MapSquareRef Sector(int a_recruitChance, int a_lootChance)
{
    return std::make_shared<MapSquare>(true, 0, a_recruitChance, a_lootChance);
}

class GUIRestTest : public ::testing::Test
{
protected:
    FreshGame fresh{5};
    Scene scene{fresh.Get()};
    GUIRest* rest = nullptr;
    GameLoop* loop = nullptr;
    std::vector<std::string> warnings;
    int logSubscription = 0;

    void SetUp() override
    {
        Prepare();
        GameScene::Build(scene);
        Finish();
        GUIMap* map = scene.FindComponent<GUIMap>();
        ASSERT_NE(map, nullptr);
        map->InitMap(nullptr, GUIMap::c_startSector);
        NewCampaign();
    }
    void TearDown() override { Log::Unsubscribe(logSubscription); }

    void Prepare()
    {
        logSubscription = Log::Subscribe(
            [this](LogLevel a_level, const std::string& a_line)
            {
                if (a_level == LogLevel::eWarning) warnings.push_back(a_line);
            });
    }
    void Finish()
    {
        rest = scene.FindComponent<GUIRest>();
        loop = scene.FindComponent<GameLoop>();
        ASSERT_NE(rest, nullptr);
        ASSERT_NE(loop, nullptr);
        // In the full game the turn driver's start-up puts the camera on the menu first.
        if (GUIMainMenu* menu = scene.FindComponent<GUIMainMenu>())
        {
            scene.Tick(1.0f / 60.0f);
            menu->MoveCamera(CameraViews::c_battle, false);
            return;
        }
        Camera* camera = scene.GetMainCamera();
        camera->GetObject().SetPosition(CameraViews::c_battle);
        camera->m_orthographicSize = CameraViews::c_battleOrthoSize;
    }
    // A fresh campaign of three soldiers with nothing found yet; settles the frame's reseeding.
    void NewCampaign()
    {
        loop->Init(0, nullptr, nullptr);
        loop->ResetNewItem();
        loop->ResetNewRecruit();
        Tick();
        scene.Audio().TakePlayed();
    }

    void Tick(int a_frames = 1)
    {
        for (int i = 0; i < a_frames; ++i)
            scene.Tick(c_frame);
    }
    double Now() const { return scene.GetTime().time; }
    // Ticks up to the last frame before a_due: the next frame is the first at or after it.
    void TickUntilJustBefore(double a_due)
    {
        while (Now() + c_frame + 1e-9 < a_due)
            Tick();
    }

    SceneObject* Card(int a_index) const
    {
        return &rest->m_btnAnims[static_cast<size_t>(a_index)]->GetObject();
    }
    AnimBox* Glide(int a_index) const { return rest->m_btnAnims[static_cast<size_t>(a_index)].Get(); }
    SpriteView* View(int a_index) const { return rest->m_placeRenderers[static_cast<size_t>(a_index)].Get(); }
    const std::string& Caption(int a_index) const
    {
        return rest->m_btnCaptions[static_cast<size_t>(a_index)]->m_text;
    }
    void WaitForCards()
    {
        for (int n = 0; n < 600 && (Glide(0)->IsMoving() || Glide(1)->IsMoving() || Glide(2)->IsMoving());
             ++n)
            Tick();
    }
    // Presses at a world point through the pointer and the 3D button layer; the press frame's time.
    double TapWorld(const Vec3& a_world)
    {
        const Vec3 s = scene.GetMainCamera()->WorldToScreenPoint(a_world);
        scene.Input().BeginFrame({{s.x, s.y}, true, false}, 1080, 1920);
        Tick();
        const double pressed = Now();
        scene.Input().BeginFrame({{s.x, s.y}, false, false}, 1080, 1920);
        Tick();
        return pressed;
    }
    double TapCard(int a_index) { return TapWorld(Card(a_index)->GetPosition()); }
    // One-shot sounds since the last call, without the 3D button layer's own click.
    std::vector<std::string> Sounds()
    {
        std::vector<std::string> out;
        for (const PlayedSound& s : scene.Audio().TakePlayed())
            if (s.clip != "click") out.push_back(s.clip + "@" + std::to_string(s.volume));
        return out;
    }
    static std::string At(const char* a_clip, float a_volume)
    {
        return a_clip + std::string("@") + std::to_string(a_volume);
    }

    // Three places with their own pictures; the first one carries the factors under test.
    void UsePlaces(float a_lootMultip, float a_recruitMultip)
    {
        rest->m_places = {LootPlace("rest_place_0", a_lootMultip, a_recruitMultip),
                          LootPlace("rest_place_1", 1.0f, 1.0f), LootPlace("rest_place_2", 1.0f, 1.0f)};
    }
    // Opens on a_sector with view i showing place i, waits for the cards and picks card 0; the
    // pick's time.
    double OpenAndPickFirst(const MapSquareRef& a_sector)
    {
        Random::Script({0, 1, 2});
        rest->Show(a_sector);
        WaitForCards();
        Sounds();
        return TapCard(0);
    }
    // Lets the findings come at a_pick + 2 s with the loot roll and the recruit roll given.
    void FindingsWithRolls(double a_pick, int a_lootRoll, int a_recruitRoll)
    {
        TickUntilJustBefore(a_pick + 2.0);
        Random::Script({static_cast<double>(a_lootRoll), static_cast<double>(a_recruitRoll)});
        Tick();
    }
    void WaitUntilClosed()
    {
        for (int n = 0; n < 600 && rest->IsRestActive(); ++n)
            Tick();
    }
    std::vector<std::string> UiLayers() const
    {
        std::vector<std::string> out;
        std::vector<SpriteView*> views;
        scene.FindObject(GUIRest::c_uiCanvasName)->GetComponentsInChildren<SpriteView>(views, true);
        for (const SpriteView* v : views)
            out.push_back(v->m_sortingLayer);
        std::vector<TextLabel*> labels;
        scene.FindObject(GUIRest::c_uiCanvasName)->GetComponentsInChildren<TextLabel>(labels, true);
        for (const TextLabel* l : labels)
            out.push_back(l->m_sortingLayer);
        return out;
    }
    bool Shaking(int a_index) const
    {
        const AnimBox* shaker = View(a_index)->GetObject().GetComponent<AnimBox>();
        return shaker && static_cast<float>(Now()) < shaker->m_shakeEndTime;
    }
};
} // namespace

TEST_F(GUIRestTest, SceneOffersSixPicturedPlaceKindsAndThreeCardsThatGlideInAndOut)
{
    ASSERT_GE(rest->m_places.size(), 6u);
    std::set<std::string> looks;
    for (const LootPlace& p : rest->m_places)
    {
        EXPECT_FALSE(p.look.empty());
        looks.insert(p.look);
        EXPECT_GE(p.lootMultip, 0.5f);
        EXPECT_LE(p.lootMultip, 1.5f);
        EXPECT_GE(p.recruitMultip, 0.5f);
        EXPECT_LE(p.recruitMultip, 1.5f);
    }
    EXPECT_EQ(looks.size(), rest->m_places.size());
    ASSERT_EQ(rest->m_placeRenderers.size(), 3u);
    ASSERT_EQ(rest->m_btnAnims.size(), 3u);
    ASSERT_EQ(rest->m_btnCaptions.size(), 3u);
    ASSERT_NE(rest->m_soldierTemplate.Get(), nullptr);
    EXPECT_EQ(rest->m_soldierTemplate->GetName(), "soldier_template");
    EXPECT_EQ(rest->m_soldierTemplate->GetParent()->GetName(), "battle_templates");

    const Camera* camera = scene.GetMainCamera();
    auto onScreen = [&](const Vec3& a_world)
    {
        const Vec3 s = camera->WorldToScreenPoint(a_world);
        return s.x > 0 && s.x < 1080 && s.y > 0 && s.y < 1920;
    };
    const Vec2 half = camera->GetHalfExtents();
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        SceneObject* card = Card(i);
        EXPECT_EQ(card->GetName(), "rest_btn_" + std::to_string(i));
        EXPECT_EQ(card->GetLayer(), SceneLayers::c_buttons);
        EXPECT_NE(card->GetComponent<BoxCollider>(), nullptr);
        const auto& posis = Glide(i)->m_posis;
        ASSERT_EQ(posis.size(), 2u);
        EXPECT_EQ(posis[0].name, "show");
        EXPECT_EQ(posis[1].name, "hide");
        EXPECT_TRUE(onScreen(posis[0].pos));
        // A hidden card is wholly beside the view.
        EXPECT_GT(std::abs(posis[1].pos.x - CameraViews::c_battle.x) - RestScreen::c_cardWidth / 2, half.x);
        const SceneObject* caption = &rest->m_btnCaptions[static_cast<size_t>(i)]->GetObject();
        EXPECT_EQ(caption->GetParent(), card);
        // Closed at start: pictures hidden, cards waiting where they hide.
        EXPECT_FALSE(View(i)->GetObject().IsActiveSelf());
        EXPECT_EQ(card->GetPosition(), posis[1].pos);
    }
    EXPECT_FALSE(rest->IsRestActive());

    rest->Show(Sector(50, 50));
    WaitForCards();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Card(i)->GetPosition(), Glide(i)->m_posis[0].pos);
        EXPECT_TRUE(onScreen(View(i)->GetObject().GetPosition()));
    }
}

TEST_F(GUIRestTest, OpeningShowsThreePlacesOverEverythingAndAPickRattlesThePickedOne)
{
    const MapSquareRef sector = Sector(40, 90);
    rest->Show(sector);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{At("arrow_0", 1.0f)}));
    EXPECT_TRUE(rest->IsRestActive());
    EXPECT_EQ(rest->GetPlayerSector(), sector);
    for (const std::string& layer : UiLayers())
        EXPECT_EQ(layer, "Overlay");

    std::set<std::string> shown;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(View(i)->GetObject().IsActiveInHierarchy());
        const LootPlace* picked = rest->GetPickedPlace(i);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(View(i)->m_sprite, picked->look);
        shown.insert(picked->look);
        EXPECT_EQ(Caption(i), CaptionText(GUIRest::GetChance(picked->recruitMultip, 40),
                                          GUIRest::GetChance(picked->lootMultip, 90)));
        EXPECT_TRUE(Glide(i)->IsMoving());
    }
    EXPECT_EQ(shown.size(), 3u);

    WaitForCards();
    const double pick = TapCard(1);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{At("arrow_1", 1.0f), At("dice", 1.0f)}));
    EXPECT_EQ(rest->GetBtnPressedIndex(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Glide(i)->GetTargetPos(), Glide(i)->m_posis[1].pos);
    EXPECT_TRUE(Shaking(1));
    EXPECT_FALSE(Shaking(0));
    EXPECT_FALSE(Shaking(2));
    const AnimBox* shaker = View(1)->GetObject().GetComponent<AnimBox>();
    EXPECT_FALSE(View(1)->GetObject().GetLocalRotation() == shaker->GetStartRotation());

    // The rattle stops at pick + 1.5 s; nothing is rolled before pick + 2 s.
    TickUntilJustBefore(pick + 1.6);
    EXPECT_TRUE(View(1)->GetObject().GetLocalRotation() == shaker->GetStartRotation());
    TickUntilJustBefore(pick + 2.0);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(rest->IsRestActive());
}

// The chance on a place's caption is the chance its roll uses: a roll one below it finds, a roll
// equal to it does not.
TEST_F(GUIRestTest, CaptionChancesAreTheChancesOfTheRoll)
{
    struct Case
    {
        float lootMultip, recruitMultip;
        int sectorRecruit, sectorLoot;
        int recruit, loot;
    };
    const Case cases[] = {
        {1.5f, 1.5f, 40, 90, 60, 100}, // 135 capped
        {1.5f, 1.5f, 33, 33, 50, 50},  // 49.5 rounds up
        {0.7f, 0.7f, 15, 15, 11, 11},  // 0.7 * 15 is 10.5 in float; a double would give 10
        {1.5f, 0.5f, 30, 30, 15, 45},  // each factor on its own chance
        {0.5f, 0.5f, 3, 1, 2, 1},      // 1.5 and 0.5 both round up
        {1.0f, 1.0f, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        for (const bool below : {true, false})
        {
            SCOPED_TRACE(testing::Message()
                         << c.lootMultip << " x " << c.sectorLoot << ", " << c.recruitMultip << " x "
                         << c.sectorRecruit << (below ? " below" : " at"));
            const int lootRoll = below ? c.loot - 1 : c.loot;
            const int recruitRoll = below ? c.recruit - 1 : c.recruit;
            if (lootRoll < 0 || lootRoll > 99 || recruitRoll < 0 || recruitRoll > 99) continue;
            NewCampaign();
            UsePlaces(c.lootMultip, c.recruitMultip);
            const double pick = OpenAndPickFirst(Sector(c.sectorRecruit, c.sectorLoot));
            EXPECT_EQ(Caption(0), CaptionText(c.recruit, c.loot));
            FindingsWithRolls(pick, lootRoll, recruitRoll);
            EXPECT_EQ(loop->GetNewItem() != nullptr, below);
            EXPECT_EQ(loop->GetNewRecruit() != nullptr, below);
            WaitUntilClosed();
        }
}

TEST_F(GUIRestTest, KindsSharingAPictureAreNeverShownTogether)
{
    // Kinds 1 and 2 share a picture; the factors tell them apart.
    rest->m_places = {LootPlace("pic_a", 1.0f, 1.0f), LootPlace("pic_b", 1.1f, 1.1f),
                      LootPlace("pic_b", 1.2f, 1.2f), LootPlace("pic_c", 1.3f, 1.3f)};
    // View 0 takes kind 1; view 1 redraws past kind 2 to kind 0; view 2 redraws three times to kind 3.
    Random::Script({1, 2, 0, 1, 2, 0, 3});
    rest->Show(Sector(50, 50));
    EXPECT_EQ(Random::ScriptLeft(), 0u);
    EXPECT_EQ(View(0)->m_sprite, "pic_b");
    EXPECT_EQ(View(1)->m_sprite, "pic_a");
    EXPECT_EQ(View(2)->m_sprite, "pic_c");
    EXPECT_EQ(rest->GetPickedPlace(0)->lootMultip, 1.1f);
    EXPECT_EQ(rest->GetPickedPlace(2)->lootMultip, 1.3f);
    EXPECT_EQ(Caption(1), CaptionText(50, 50));
    EXPECT_EQ(Caption(2), CaptionText(65, 65));

    for (int seed = 0; seed < 200; ++seed)
    {
        Random::InitState(seed);
        rest->Show(Sector(50, 50));
        std::set<std::string> shown;
        for (int i = 0; i < 3; ++i)
        {
            shown.insert(View(i)->m_sprite);
            EXPECT_EQ(rest->GetPickedPlace(i)->look, View(i)->m_sprite);
        }
        EXPECT_EQ(shown, (std::set<std::string>{"pic_a", "pic_b", "pic_c"})) << "seed " << seed;
    }
}

TEST_F(GUIRestTest, TooFewPicturesStillOpenWithABoundedDraw)
{
    struct Case
    {
        std::vector<LootPlace> places;
        std::vector<double> draws;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        // View 1 redraws until the second picture; for view 2 none is left, so its first draw stands.
        {{LootPlace("p0", 1, 1), LootPlace("p0", 1, 1), LootPlace("p1", 1, 1)},
         {0, 0, 1, 2, 1},
         {"p0", "p1", "p0"}},
        {{LootPlace("p0", 1, 1)}, {0, 0, 0}, {"p0", "p0", "p0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.places.size());
        rest->m_places = c.places;
        Random::ClearScript();
        for (double d : c.draws)
            Random::Script({d});
        rest->Show(Sector(50, 50));
        EXPECT_EQ(Random::ScriptLeft(), 0u);
        EXPECT_TRUE(rest->IsRestActive());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(View(i)->m_sprite, c.shown[static_cast<size_t>(i)]);
    }
}

TEST_F(GUIRestTest, PickingTwiceQuicklyRollsOnce)
{
    GUIMap* map = scene.FindComponent<GUIMap>();
    const MapSquareRef sector = map->GetPlayerSector();
    sector->m_lootChance = 80;
    sector->m_recruitChance = 60;
    UsePlaces(1.0f, 1.0f);
    const double pick = OpenAndPickFirst(sector);
    TapCard(1); // still on screen while it glides out
    TapCard(0);
    EXPECT_EQ(rest->GetBtnPressedIndex(), 0);
    EXPECT_FALSE(Shaking(1));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{At("arrow_1", 1.0f), At("dice", 1.0f)}));

    FindingsWithRolls(pick, 0, 99);
    TickUntilJustBefore(pick + 4.0);
    rest->BtnClick(2);
    Tick();
    // One roll: one item, and the rested sector's chances halved once.
    ASSERT_NE(loop->GetUnusedItems(), nullptr);
    int items = 0;
    for (const auto& item : *loop->GetUnusedItems())
        items += item->amount;
    EXPECT_EQ(items, 1);
    EXPECT_EQ(sector->m_lootChance, 40);
    EXPECT_EQ(sector->m_recruitChance, 30);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{At("boing", 0.5f)}));
}

TEST_F(GUIRestTest, NothingFoundSoundsTheMissAndClosesTwoSecondsLater)
{
    UsePlaces(1.0f, 1.0f);
    const double pick = OpenAndPickFirst(Sector(50, 50));
    Sounds();
    FindingsWithRolls(pick, 99, 99);
    const double findings = Now();
    EXPECT_EQ(Sounds(), (std::vector<std::string>{At("boing2", 0.5f)}));
    EXPECT_TRUE(rest->GetTrash().empty());
    EXPECT_EQ(loop->GetNewItem(), nullptr);
    EXPECT_EQ(loop->GetNewRecruit(), nullptr);

    TickUntilJustBefore(findings + 2.0);
    EXPECT_TRUE(rest->IsRestActive());
    Tick();
    EXPECT_FALSE(rest->IsRestActive());
    EXPECT_EQ(rest->GetBtnPressedIndex(), -1);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(View(i)->GetObject().IsActiveSelf());
        EXPECT_EQ(Card(i)->GetPosition(), Glide(i)->m_posis[1].pos);
    }
    for (const std::string& layer : UiLayers())
        EXPECT_EQ(layer, "Default");
}

TEST_F(GUIRestTest, BothFoundHopOutOfThePlaceAndGoWhenTheScreenClosesThreeSecondsLater)
{
    UsePlaces(1.0f, 1.0f);
    const double pick = OpenAndPickFirst(Sector(100, 100));
    Sounds();
    FindingsWithRolls(pick, 0, 0);
    const double findings = Now();
    EXPECT_EQ(Sounds(), (std::vector<std::string>{At("boing", 0.5f)}));
    const std::shared_ptr<SoldierDef> recruitDef = loop->GetNewRecruit();
    ASSERT_NE(recruitDef, nullptr);
    ASSERT_NE(loop->GetNewItem(), nullptr);

    const Vec3 start = View(0)->GetObject().GetPosition() - Vec3(0, 1, 0);
    ASSERT_EQ(rest->GetTrash().size(), 2u);
    SceneObject* recruit = rest->GetTrash()[0].Get();
    SceneObject* item = rest->GetTrash()[1].Get();
    ASSERT_TRUE(recruit && item);

    // The recruit: a dressed figure that is no fighter.
    EXPECT_TRUE(recruit->IsActiveInHierarchy());
    EXPECT_EQ(recruit->GetPosition(), start);
    const CharAnim* figure = recruit->GetComponent<CharAnim>();
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->IsLookSet());
    EXPECT_EQ(figure->m_headId, recruitDef->m_headId);
    EXPECT_EQ(figure->m_bodyId, recruitDef->m_bodyId);
    EXPECT_EQ(recruit->GetComponent<CharacterControl>(), nullptr);
    // The item: the row's picture alone, small.
    EXPECT_EQ(item->GetPosition(), start);
    EXPECT_EQ(item->GetLocalScale(), Vec3(0.08f, 0.08f, 0.08f));
    std::vector<TextLabel*> labels;
    item->GetComponentsInChildren<TextLabel>(labels, true);
    EXPECT_TRUE(labels.empty());

    // Mid-hop both are up in the air, the recruit to the right, the item to the left; the hop
    // ends 1.5 units aside, about on the starting height (its last step runs a little past the end).
    Tick(10);
    EXPECT_GT(recruit->GetPosition().y, start.y + 0.5f);
    EXPECT_GT(recruit->GetPosition().x, start.x);
    EXPECT_GT(item->GetPosition().y, start.y + 0.5f);
    EXPECT_LT(item->GetPosition().x, start.x);
    Tick(50);
    EXPECT_NEAR(recruit->GetPosition().x, start.x + 1.5f, 0.05f);
    EXPECT_NEAR(recruit->GetPosition().y, start.y, 0.2f);
    EXPECT_NEAR(item->GetPosition().x, start.x - 1.5f, 0.05f);
    EXPECT_NEAR(item->GetPosition().y, start.y, 0.2f);

    TickUntilJustBefore(findings + 3.0);
    EXPECT_TRUE(rest->IsRestActive());
    EXPECT_NE(rest->GetTrash()[0].Get(), nullptr);
    Tick();
    EXPECT_FALSE(rest->IsRestActive());
    EXPECT_TRUE(rest->GetTrash().empty());
    EXPECT_EQ(scene.FindObject("rest_recruit"), nullptr);
}

TEST_F(GUIRestTest, ASecondShowWhileOpenStartsTheRestAfresh)
{
    UsePlaces(1.0f, 1.0f);
    rest->m_places.push_back(LootPlace("rest_place_3", 1.5f, 1.5f));

    // Before a pick: the places are drawn again.
    Random::Script({0, 1, 2});
    rest->Show(Sector(50, 50));
    Random::Script({3, 1, 2});
    rest->Show(Sector(50, 50));
    EXPECT_EQ(View(0)->m_sprite, "rest_place_3");
    EXPECT_EQ(Caption(0), CaptionText(75, 75));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{At("arrow_0", 1.0f), At("arrow_0", 1.0f)}));

    // After a pick, before the findings: the pending roll is dropped and a new pick is taken.
    WaitForCards();
    const double firstPick = TapCard(0);
    Random::Script({0, 1, 2});
    rest->Show(Sector(50, 50));
    EXPECT_EQ(rest->GetBtnPressedIndex(), -1);
    TickUntilJustBefore(firstPick + 2.5);
    EXPECT_EQ(loop->GetNewItem(), nullptr);
    EXPECT_TRUE(rest->IsRestActive());
    Sounds();
    WaitForCards();
    const double pick = TapCard(2);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{At("arrow_1", 1.0f), At("dice", 1.0f)}));

    // After the findings, before closing: the old closing time passes with the screen open.
    FindingsWithRolls(pick, 99, 99);
    const double findings = Now();
    Random::Script({0, 1, 2});
    rest->Show(Sector(50, 50));
    TickUntilJustBefore(findings + 2.5);
    EXPECT_TRUE(rest->IsRestActive());
    EXPECT_EQ(rest->GetBtnPressedIndex(), -1);
}

TEST_F(GUIRestTest, TapsCountOnlyOnThePlaceCardsOfAnOpenScreen)
{
    // Closed: a card brought into view by hand is not a pick.
    Card(0)->SetPosition(Glide(0)->m_posis[0].pos);
    TapCard(0);
    EXPECT_EQ(rest->GetBtnPressedIndex(), -1);
    EXPECT_TRUE(Sounds().empty());

    // Open: a tap beside the cards picks nothing; a tap on a card does.
    rest->Show(Sector(50, 50));
    WaitForCards();
    Sounds();
    TapWorld(CameraViews::c_battle + Vec3(0, 4.85f, 10));
    EXPECT_EQ(rest->GetBtnPressedIndex(), -1);
    TapCard(2);
    EXPECT_EQ(rest->GetBtnPressedIndex(), 2);
}

namespace
{
// A rest screen whose editor-set lists are changed before its creation step, in a scene of its own.
class GUIRestBareTest : public GUIRestTest
{
protected:
    void SetUp() override { Prepare(); }
    void Build(const std::function<void(GUIRest&)>& a_edit)
    {
        SceneObject* cam = scene.CreateObject("MainCamera");
        cam->AddComponent<Camera>();
        scene.CreateObject("GUI3dMaster")->AddComponent<GUI3dMaster>();
        auto* box = scene.CreateObject("AudioBox")->AddComponent<AudioBox>();
        for (const char* name : SoundClips::c_names)
            box->m_clips.push_back({name, name});
        scene.CreateObject("GameLogic")->AddComponent<GameLoop>();
        RestScreen::Build(scene);
        a_edit(*scene.FindComponent<GUIRest>());
        scene.Commit();
        Finish();
        NewCampaign();
    }
    bool Warned(const std::string& a_part) const
    {
        for (const std::string& w : warnings)
            if (w.find(a_part) != std::string::npos) return true;
        return false;
    }
};
} // namespace

TEST_F(GUIRestBareTest, EmptyPlaceListOpensBlankPlacesAndAPickFindsNothing)
{
    Build([](GUIRest& a_rest) { a_rest.m_places.clear(); });
    EXPECT_TRUE(Warned("GUIRest: no place kinds"));

    rest->Show(Sector(100, 100));
    EXPECT_TRUE(rest->IsRestActive());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(View(i)->GetObject().IsActiveSelf());
        EXPECT_EQ(View(i)->m_sprite, "");
        EXPECT_EQ(Caption(i), "");
        EXPECT_EQ(rest->GetPickedPlace(i), nullptr);
    }
    WaitForCards();
    Sounds();
    const double pick = TapCard(0);
    EXPECT_EQ(rest->GetBtnPressedIndex(), 0);
    TickUntilJustBefore(pick + 2.0);
    Tick();
    EXPECT_EQ(Sounds(),
              (std::vector<std::string>{At("arrow_1", 1.0f), At("dice", 1.0f), At("boing2", 0.5f)}));
    EXPECT_EQ(loop->GetNewItem(), nullptr);
    ASSERT_NE(loop->GetUnusedItems(), nullptr);
    EXPECT_TRUE(loop->GetUnusedItems()->empty());
    TickUntilJustBefore(pick + 4.0);
    EXPECT_TRUE(rest->IsRestActive());
    Tick();
    EXPECT_FALSE(rest->IsRestActive());
}

TEST_F(GUIRestBareTest, TooFewPicturesAreReportedAtCreation)
{
    Build([](GUIRest& a_rest) { a_rest.m_places = {LootPlace("p0", 1, 1), LootPlace("p0", 1, 1)}; });
    EXPECT_TRUE(Warned("GUIRest: 1 place pictures for 3 place views"));
}

TEST_F(GUIRestBareTest, WithoutPlaceViewsTheScreenNeverOpens)
{
    Build([](GUIRest& a_rest) { a_rest.m_placeRenderers.clear(); });
    rest->Show(Sector(50, 50));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{At("arrow_0", 1.0f)}));
    EXPECT_FALSE(rest->IsRestActive());
    EXPECT_EQ(rest->GetBtnPressedIndex(), -1);
}
