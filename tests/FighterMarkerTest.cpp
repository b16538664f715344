// The sides at a glance: every fighter stands on a marker of its side's colour, the bars are the
// side's own, and an end boss has its own marker, a larger bar and its name while it lives.
#include <gtest/gtest.h>

#include "BattleTestWorld.h"
#include "battle/FighterMarker.h"
#include "platform/DrawList.h"
#include "platform/SceneObject.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"

namespace
{
// Gives null both for a fighter without the component and for one whose marker handle is empty, so
// callers check before they dereference.
const SpriteView* Marker(const CharacterControl& a_fighter)
{
    const FighterMarker* marks = a_fighter.GetObject().GetComponent<FighterMarker>();
    return marks ? marks->m_marker.Get() : nullptr;
}
} // namespace

TEST(FighterMarker, EachSideItsOwnMarkerAndBarAndTheBossesTheirOwnWithTheirName)
{
    BattleTestWorld w;
    // With 17 enemies the bosses stand at indices 8 and 16, so the test sees a second boss and not
    // just the first.
    w.battle->InitBattlefield(w.Squad(3), 17);
    w.Frames(1);
    for (CharacterControl* s : w.Side(true))
    {
        ASSERT_NE(Marker(*s), nullptr);
        EXPECT_EQ(Marker(*s)->m_sprite, "gui_side_marker_left");
        EXPECT_EQ(s->m_hpBarSprites.front(), "gui_hpbar_left_0");
    }
    const std::vector<CharacterControl*> enemies = w.Side(false);
    // Stops the test on a wrong count, because index 8 is used directly further down.
    ASSERT_EQ(enemies.size(), 17u);
    for (size_t i = 0; i < enemies.size(); ++i)
    {
        const bool boss = i == 8 || i == 16;
        SCOPED_TRACE(i);
        EXPECT_EQ(enemies[i]->GetObject().GetComponent<FighterMarker>()->IsBoss(), boss);
        EXPECT_EQ(Marker(*enemies[i])->m_sprite, boss ? "gui_side_marker_boss" : "gui_side_marker_right");
        EXPECT_EQ(enemies[i]->m_hpBarSprites.front(), boss ? "gui_hpbar_boss_0" : "gui_hpbar_right_0");
        // Every enemy has the name object, boss or not. What sets a boss apart is that the object
        // is active.
        const SceneObject* name = enemies[i]->GetObject().FindChild("boss_name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->IsActiveInHierarchy(), boss);
        if (boss)
        {
            EXPECT_EQ(name->GetComponent<TextLabel>()->m_text, "Warlord");
        }
    }
    EXPECT_GT(enemies[8]->m_hpBar->m_size.x, enemies[0]->m_hpBar->m_size.x) << "the boss's bar is larger";

    // A fallen boss loses its marker and name; the body lies on.
    CharacterControl& boss = *enemies[8];
    // Far more damage than the boss can take. The marker and name are checked after the next
    // frame, and a living neighbour must keep its marker.
    boss.ChangeHealth(-1000);
    w.Frames(1);
    EXPECT_FALSE(Marker(boss)->GetObject().IsActiveInHierarchy());
    EXPECT_FALSE(boss.GetObject().FindChild("boss_name")->IsActiveInHierarchy());
    EXPECT_TRUE(Marker(*enemies[0])->GetObject().IsActiveInHierarchy());
}

TEST(FighterMarker, MarkersLieUnderEveryBodyAndBarsOverThem)
{
    BattleTestWorld w;
    w.battle->InitBattlefield(w.Squad(24), 21);
    w.Frames(1);
    w.Frames(1);
    // The draw list's own order: sorting layer, then sorting order.
    using Key = std::pair<int, int>;
    // Pairs compare by their first member and then by the second, so a lower layer wins whatever
    // the order within it.
    auto key = [](const SpriteView& a_view)
    { return Key{DrawList::GetLayerRank(a_view.m_sortingLayer), a_view.m_sortingOrder}; };
    // The starting ranks are meant to lie beyond any real layer, so that the first view found
    // replaces them.
    Key highestMarker{-1, 0}, lowestBody{1000, 0}, highestBody{-1, 0}, lowestBar{1000, 0};
    int markers = 0, bars = 0;
    for (CharacterControl* c : w.battle->GetSetUpFighters())
    {
        std::vector<SpriteView*> views;
        c->GetObject().GetComponentsInChildren<SpriteView>(views, true); // bars show only when hurt
        for (const SpriteView* v : views)
        {
            const std::string& name = v->GetObject().GetName();
            // The comma keeps the count inside the unbraced if, so it rises only for views of that
            // name.
            if (name == "ground_marker") highestMarker = std::max(highestMarker, key(*v)), ++markers;
            if (name == "hpbar") lowestBar = std::min(lowestBar, key(*v)), ++bars;
            if (name == "body" || name == "head" || name == "helmet" || name == "weapon" || name == "shield")
            {
                lowestBody = std::min(lowestBody, key(*v));
                highestBody = std::max(highestBody, key(*v));
            }
        }
    }
    // 24 soldiers and 21 enemies make 45, one marker and one bar each. The counts also keep the
    // comparisons below from passing on markers or bars that were never found.
    EXPECT_EQ(markers, 45);
    EXPECT_EQ(bars, 45);
    // Compares the extremes over all fighters, so the order also holds between neighbours that
    // overlap, not just within one fighter.
    EXPECT_LT(highestMarker, lowestBody) << "every marker under every body";
    EXPECT_GT(lowestBar, highestBody) << "every bar over every body";
}
