// The item preview: it follows another sprite view in the fixed step, writes the item's stats,
// lifts helmets to their height, and shows a dummy while the mirrored view is empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/MirrorSprite.h"
#include "data/Items.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "support/FreshGame.h"

namespace
{
// Drives a MirrorSprite through a small real scene: a source sprite view, a stats label and the
// preview object, all children of one panel. Tests write a name into the source, advance the
// scene, then read the preview's sprite, the label text and the local position. Nothing resets
// these between steps of a test, so rows in a table can depend on the row before.
class MirrorSpriteTest : public ::testing::Test
{
protected:
    // Must stay declared before scene, whose initialiser calls fresh.Get(); members are built in
    // declaration order.
    FreshGame fresh;
    Scene scene{fresh.Get()};
    SpriteView* source = nullptr;
    SpriteView* own = nullptr;
    TextLabel* stats = nullptr;
    MirrorSprite* preview = nullptr;
    std::vector<std::string> warnings;
    int logId = 0;

    void SetUp() override
    {
        logId = Log::Subscribe(
            [this](LogLevel a_level, const std::string& a_line)
            {
                // Info lines are dropped, so the size of warnings counts only messages of the
                // other levels.
                if (a_level != LogLevel::eInfo) warnings.push_back(a_line);
            });
        SceneObject* panel = scene.CreateObject("panel");
        source = scene.CreateObject("figure_helmet", panel)->AddComponent<SpriteView>();
        stats = scene.CreateObject("stats", panel)->AddComponent<TextLabel>();
        SceneObject* o = scene.CreateObject("preview", panel);
        // The y of 10 is the starting height that helmet heights are scaled from; x and z are
        // nonzero so that a stray change to them shows.
        o->SetLocalPosition({3, 10, -1});
        own = o->AddComponent<SpriteView>();
        // A leftover name, so the first test can tell that the preview's own sprite has been
        // emptied by the end of SetUp, before any step.
        own->m_sprite = "left_over";
        preview = o->AddComponent<MirrorSprite>();
        preview->m_spriteToMirror = source->GetObject().GetComponentHandle<SpriteView>();
        preview->m_statsTxt = stats->GetObject().GetComponentHandle<TextLabel>();
        preview->m_dummySprite = "gui_no_item";
        scene.Commit();
    }
    // The callback captures this fixture and writes to its warnings, so the subscription has to
    // end before the fixture is destroyed.
    void TearDown() override { Log::Unsubscribe(logId); }

    // One fixed step of 0.02 s.
    void Step() { scene.Tick(0.02f); }
    Vec3 Pos() const { return preview->GetObject().GetLocalPosition(); }
};
} // namespace

TEST_F(MirrorSpriteTest, StartsEmptyAndLeavesAnEmptySourceAlone)
{
    EXPECT_EQ(own->m_sprite, "");
    // A marker text: any write to the label, even of an empty string, would replace it.
    stats->m_text = "kept";
    Step(); // both show nothing: the same, so nothing happens
    EXPECT_EQ(own->m_sprite, "");
    EXPECT_EQ(stats->m_text, "kept");
}

TEST_F(MirrorSpriteTest, MirrorsEachKindWithItsStatsAndOnlyHelmetsMove)
{
    struct Case
    {
        const char* sprite;
        const char* stats;
        float y;
    };
    // Row order matters, as the position carries over. Helmet heights scale from the start, not
    // from the current height: after helmet 7 leaves y at 1, helmet 6 gives 3.3, which is 0.33 of
    // 10 and not of 1.
    const Case cases[] = {
        {"chars_weapons_9", "<color=#444444>DPS\n7</color>", 10},
        {"chars_weapons_6", "<color=#444444>DPS\n22</color>", 10},
        {"chars_shields_1", "<color=#6666FF>ARM\n40</color>", 10},
        {"chars_helmets_7", "<color=#6666FF>ARM\n50</color>", 1}, // 0.1 of its starting height
        {"chars_helmets_6", "<color=#6666FF>ARM\n40</color>", 3.3f},
        {"chars_weapons_5", "<color=#444444>DPS\n18</color>", 3.3f}, // stays where the helmet left it
        {"chars_helmets_0", "<color=#6666FF>ARM\n10</color>", 10},
        {"chars_shields_7_big", "<color=#6666FF>ARM\n50</color>", 10}, // the number is the third field
    };
    for (const Case& c : cases)
    {
        source->m_sprite = c.sprite;
        Step();
        EXPECT_EQ(own->m_sprite, c.sprite);
        EXPECT_EQ(stats->m_text, c.stats) << c.sprite;
        EXPECT_NEAR(Pos().y, c.y, 1e-5f) << c.sprite;
        EXPECT_EQ(Pos().x, 3.0f);
        EXPECT_EQ(Pos().z, -1.0f);
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(MirrorSpriteTest, FollowsOnlyInTheFixedStep)
{
    source->m_sprite = "chars_shields_7";
    scene.Tick(0.01f); // a frame too short for a fixed step
    EXPECT_EQ(own->m_sprite, "");
    EXPECT_EQ(stats->m_text, "");
    // The two frames add up, 0.01 + 0.01 = 0.02 s, which is enough for one fixed step.
    scene.Tick(0.01f);
    EXPECT_EQ(own->m_sprite, "chars_shields_7");
    EXPECT_EQ(stats->m_text, "<color=#6666FF>ARM\n50</color>");
}

TEST_F(MirrorSpriteTest, AnEmptiedSourceShowsTheDummyAndClearsTheStats)
{
    // A helmet that lowers the preview to 1 comes first, so a later return to the starting height
    // of 10 would be noticed.
    source->m_sprite = "chars_helmets_7";
    Step();
    source->m_sprite = "";
    Step();
    EXPECT_EQ(own->m_sprite, "gui_no_item");
    EXPECT_EQ(stats->m_text, "");
    EXPECT_NEAR(Pos().y, 1.0f, 1e-5f); // the placeholder moves nothing
    stats->m_text = "again";
    Step(); // the dummy differs from nothing: it is written again, with the same result
    EXPECT_EQ(own->m_sprite, "gui_no_item");
    EXPECT_EQ(stats->m_text, "");
}

TEST_F(MirrorSpriteTest, NamesWithoutAnItemCopyThePictureButKeepTheText)
{
    struct Case
    {
        const char* sprite;
        bool logged;
    };
    // The picture is copied in every row, but a name that yields no item leaves text and height
    // alone, even for helmets. Only names of an item kind with a bad or absent number log, once
    // each.
    const Case cases[] = {
        {"chars_heads_3", false},   // not an item kind
        {"chars_helmets_x", true},  // no number in the third field
        {"chars_helmets", true},    // no third field
        {"chars_helmets_99", true}, // no such item
        {"chars_weapons_-1", true},
    };
    for (const Case& c : cases)
    {
        stats->m_text = "kept";
        // Cleared for each row, so the count below belongs to this name alone.
        warnings.clear();
        source->m_sprite = c.sprite;
        Step();
        EXPECT_EQ(own->m_sprite, c.sprite);
        EXPECT_EQ(stats->m_text, "kept") << c.sprite;
        EXPECT_EQ(Pos().y, 10.0f) << c.sprite;
        EXPECT_EQ(warnings.size(), c.logged ? 1u : 0u) << c.sprite;
    }
}

TEST_F(MirrorSpriteTest, StatsTextByWhatTheItemHas)
{
    struct Case
    {
        ItemDef item;
        const char* text;
    };
    // Armour is shown as it is, so 1.5 keeps its fraction. DPS is the sixth argument divided by
    // the seventh, rounded to a whole number with halves going to the even one: 7 / 0.4 = 17.5
    // gives 18, and 9 / 0.4 = 22.5 gives 22. An item with neither gives an empty text.
    const Case cases[] = {
        {ItemDef("a", eShield, 0, 1, 1.5f, 0, 0.5f, 1, -1), "<color=#6666FF>ARM\n1.5</color>"},
        {ItemDef("b", eWeapon, 0, 1, 0, 7, 0.4f, 1, -1), "<color=#444444>DPS\n18</color>"}, // 17.5
        {ItemDef("c", eWeapon, 0, 1, 0, 9, 0.4f, 1, -1), "<color=#444444>DPS\n22</color>"}, // 22.5
        {ItemDef("d", eWeapon, 0, 1, 2, 9, 0.4f, 1, -1), "<color=#6666FF>ARM\n2</color>"},  // armour first
        {ItemDef("invalid", eMAX, -1, 1, 0, 0, 0.5f, 1, -1), ""},
    };
    for (const Case& c : cases)
    {
        stats->m_text = "old";
        // Called directly with no step, so the text depends on the item alone and not on the
        // source sprite.
        preview->SetStatsText(c.item);
        EXPECT_EQ(stats->m_text, c.text) << c.item.ident;
    }
}

TEST_F(MirrorSpriteTest, ACopyMirrorsItsOwnParts)
{
    SceneObject& panel = *preview->GetObject().GetParent();
    // The original panel stays inactive for the rest of the test, so its own preview does not
    // follow its source.
    panel.SetActive(false); // as a template
    SceneObject* copy = scene.Instantiate(panel);
    copy->SetActive(true);
    scene.Commit();
    SpriteView* copySource = copy->FindChild("figure_helmet")->GetComponent<SpriteView>();
    TextLabel* copyStats = copy->FindChild("stats")->GetComponent<TextLabel>();
    SpriteView* copyOwn = copy->FindChild("preview")->GetComponent<SpriteView>();

    copySource->m_sprite = "chars_shields_0";
    // The two sources get different kinds, so a copy still linked to the original's source would
    // show the weapon, and one linked to the original's label would fill stats.
    source->m_sprite = "chars_weapons_0";
    Step();
    EXPECT_EQ(copyOwn->m_sprite, "chars_shields_0");
    EXPECT_EQ(copyStats->m_text, "<color=#6666FF>ARM\n25</color>");
    EXPECT_EQ(stats->m_text, "");
}
