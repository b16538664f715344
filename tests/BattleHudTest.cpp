// Following the largest fight: the count of the living matches what the automation reports, hits
// pop up as numbers that fade within half a second, the count and a boss's fall are heard, and
// none of it changes how the fight ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <set>

#include "BattleTestWorld.h"
#include "app/StateReport.h"
#include "battle/BattleHud.h"
#include "battle/FighterMarker.h"
#include "platform/DrawList.h"
#include "platform/SceneObject.h"
#include "platform/TextLabel.h"
#include "presentation/DamagePop.h"
#include "scene/SceneParts.h"

namespace
{
// The tests below hold literals that follow from these two sizes, the text "24 vs 21" and the two
// boss falls, so a change here means changing those as well.
constexpr int c_largestSquad = 24;
constexpr int c_largestForce = 21;
// 7200 frames, or two minutes at 60 frames a second. The cap makes a fight that never ends fail a
// check instead of hanging the run.
constexpr int c_maxFrames = 60 * 120;

// Everything the battle's presentation adds, taken out of the scene before the set-up.
void StripPresentation(Scene& a_scene)
{
    if (BattleHud* hud = a_scene.FindComponent<BattleHud>()) hud->GetObject().RemoveComponent(hud);
    for (const char* name : {"soldier_template", "enemy_template"})
    {
        // The templates are edited rather than the fighters, so this has to run before
        // InitBattlefield. A missing template ends only this helper, because ASSERT_NE returns
        // from the function it stands in.
        SceneObject* templ = SceneParts::Find(a_scene, name);
        ASSERT_NE(templ, nullptr);
        if (FighterMarker* marks = templ->GetComponent<FighterMarker>()) templ->RemoveComponent(marks);
        for (const char* part : {"ground_marker", "boss_name"})
            if (SceneObject* child = templ->FindChild(part)) a_scene.DestroyImmediate(child);
    }
    for (const char* name : {"damage_pop", "formation_area", "battle_count"})
        if (SceneObject* o = SceneParts::Find(a_scene, name)) a_scene.DestroyImmediate(o);
}

// What one run leaves behind, in two groups: the results that must be identical with and without
// the presentation, and the sightings that must differ.
struct Outcome
{
    bool won = false;
    // One entry per soldier in roster order, so comparing two runs compares the same soldier with
    // himself.
    std::vector<int> hp, kills, battles;
    float dealt = 0, received = 0;
    // An extra random draw by the presentation would shift this value even if the fight itself
    // happened to end the same way.
    uint32_t nextDraw = 0; // the generator after the write-back
    int frames = 0;
    // What the presentation showed on the way (nothing without it).
    int pops = 0;
    bool bannerShown = false;

    // Floats are compared exactly, since both runs should do the same arithmetic in the same
    // order. The fields pops and bannerShown stay out because they are meant to differ.
    bool SameFight(const Outcome& o) const
    {
        return won == o.won && hp == o.hp && kills == o.kills && battles == o.battles && dealt == o.dealt &&
               received == o.received && nextDraw == o.nextDraw && frames == o.frames;
    }
};

// The largest battle, the wedge tapped, fought to its write-back.
Outcome Fight(bool a_presentation)
{
    BattleTestWorld w;
    if (!a_presentation) StripPresentation(w.scene);
    auto roster = w.Squad(c_largestSquad);
    w.battle->InitBattlefield(roster, c_largestForce);
    w.Frames(1);
    w.battle->BtnFormationWedge();
    w.Frames(20);
    w.battle->StartBattle();
    Outcome out;
    // Null in the stripped run, where the object was destroyed before the set-up; the check in the
    // loop then leaves bannerShown false.
    const SceneObject* banner = SceneParts::Find(w.scene, "battle_count");
    while (w.battle->IsBattleActive() && out.frames < c_maxFrames)
    {
        w.Frames(1);
        ++out.frames;
        std::vector<DamagePop*> pops;
        w.scene.Walk(
            [&](SceneObject& o)
            {
                // Age zero picks out a number on its first frame, so one that stays on show for
                // many frames is counted once.
                if (DamagePop* p = o.GetComponent<DamagePop>(); p && o.IsActiveSelf() && p->GetAge() == 0)
                    pops.push_back(p);
                return true;
            });
        out.pops += static_cast<int>(pops.size());
        out.bannerShown = out.bannerShown || (banner && banner->IsActiveInHierarchy());
    }
    out.won = w.battle->IsBattleWon();
    for (auto& s : *roster)
    {
        out.hp.push_back(s->m_hp);
        out.kills.push_back(s->m_kills);
        out.battles.push_back(s->m_battles);
    }
    out.dealt = w.battle->GetDamageDoneByPlayer();
    out.received = w.battle->GetDamageDoneByEnemy();
    // Drawing advances the generator, so this is read only after the fight is over and its results
    // are collected.
    out.nextDraw = Random::NextUInt();
    return out;
}

// "12 vs 9" from the banner's text without its colour tags.
std::string Plain(const std::string& a_text) { return std::regex_replace(a_text, std::regex("<[^>]*>"), ""); }

// Empty when the report has no entry for the count's text object, which keeps a hidden banner
// apart from one that shows an empty text.
std::optional<std::string> BannerInTexts(Scene& a_scene)
{
    for (const nlohmann::json& t : StateReport::Texts(a_scene).value("texts", nlohmann::json::array()))
        if (t.value("object", "") == "battle_count_text") return Plain(t.value("text", ""));
    return std::nullopt;
}
} // namespace

TEST(BattleHud, TheFightEndsAlikeWithAndWithoutMarkersBarsCountsAndNumbers)
{
    const Outcome shown = Fight(true);
    const Outcome bare = Fight(false);
    // Only the first run is checked against the cap; the second is covered by SameFight, which
    // also compares the frames.
    ASSERT_LT(shown.frames, c_maxFrames) << "the fight ends";
    // Without this the comparison could pass merely because the presentation never did anything in
    // either run.
    EXPECT_GT(shown.pops, 20) << "numbers popped up on the way";
    EXPECT_TRUE(shown.bannerShown);
    EXPECT_EQ(bare.pops, 0);
    EXPECT_FALSE(bare.bannerShown);
    EXPECT_TRUE(shown.SameFight(bare)) << "won " << shown.won << "/" << bare.won << ", frames " << shown.frames << "/"
                                       << bare.frames << ", dealt " << shown.dealt << "/" << bare.dealt;
}

TEST(BattleHud, TheCountOfTheLivingIsWhatTheAutomationReports)
{
    BattleTestWorld w;
    w.battle->InitBattlefield(w.Squad(c_largestSquad), c_largestForce);
    w.Frames(1);
    EXPECT_FALSE(BannerInTexts(w.scene)) << "no count while the formation is set";
    w.battle->StartBattle();
    std::set<std::string> seen;
    for (int frame = 0; w.battle->IsBattleActive() && frame < c_maxFrames; ++frame)
    {
        w.Frames(1);
        // Samples every twentieth frame, starting with frame 0 so that the full count is seen
        // before anyone falls. A battle that ended during this very frame is skipped, as its
        // banner may already be gone.
        if (frame % 20 != 0 || !w.battle->IsBattleActive()) continue;
        const nlohmann::json battle = StateReport::State(w.scene, {}).value("battle", nlohmann::json::object());
        int left = 0, right = 0;
        // A fighter counts as living while the reported hp is not zero, and an entry without hp
        // counts as fallen. The left flag chooses which counter goes up.
        for (const nlohmann::json& f : battle.value("fighters", nlohmann::json::array()))
            if (f.value("hp", 0.0) != 0) ++(f.value("left", false) ? left : right);
        const std::optional<std::string> banner = BannerInTexts(w.scene);
        // Has to stop the test on failure, because the next check dereferences the optional.
        ASSERT_TRUE(banner) << "frame " << frame << ", " << battle.value("phase", "");
        EXPECT_EQ(*banner, std::to_string(left) + " vs " + std::to_string(right)) << "frame " << frame;
        seen.insert(*banner);
    }
    EXPECT_GT(seen.size(), 10u) << "the count followed the fight";
    EXPECT_TRUE(seen.count("24 vs 21")) << "it starts with everyone";
    w.Frames(1);
    EXPECT_FALSE(BannerInTexts(w.scene)) << "gone with the write-back";
}

TEST(BattleHud, AHitPopsUpInTheStrikersColourAndFadesWithinHalfASecond)
{
    BattleTestWorld w;
    w.battle->InitBattlefield(w.Squad(c_largestSquad), c_largestForce);
    w.Frames(1);
    w.battle->StartBattle();
    const BattleHud* hud = w.scene.FindComponent<BattleHud>();
    ASSERT_NE(hud, nullptr);
    // The vectors below are matched to this list by index, so the checks rely on its size and
    // order staying the same during the fight.
    const FighterList& fighters = *w.battle->GetFighters();
    // Rounds to the nearest whole number but never below 1: 7.6 shows "8", and 0.3, which would
    // round to 0, shows "1".
    auto shows = [](float a_damage) { return std::to_string(std::max(1, static_cast<int>(std::lround(a_damage)))); };
    // Per fighter: the last number over it and the damage it should show.
    std::vector<Handle<DamagePop>> last(fighters.size());
    std::vector<float> shown(fighters.size(), 0);
    std::vector<std::pair<Handle<DamagePop>, int>> born; // every number and its first frame
    int merged = 0;
    for (int frame = 0; frame < 6 * 60 && w.battle->IsFightingActive(); ++frame)
    {
        // Health is taken just before the frame, so the difference afterwards is the damage of
        // that one frame, with several hits on the same fighter summed.
        std::vector<float> before;
        for (const auto& h : fighters)
            before.push_back(h->m_healthPoints);
        w.Frames(1);
        std::vector<bool> popped(fighters.size(), false);
        w.scene.Walk(
            [&](SceneObject& o)
            {
                DamagePop* p = o.GetComponent<DamagePop>();
                if (!p || !o.IsActiveSelf() || p->GetAge() != 0) return true;
                // A new number stands over a fighter who lost that much in this frame.
                const Vec3 at = o.GetPosition();
                for (size_t i = 0; i < fighters.size(); ++i)
                {
                    const Vec3 feet = fighters[i]->GetObject().GetPosition();
                    // A number belongs to the fighter it shares its x with and stands above.
                    // Fighters already matched in this frame are passed over, so two at the same x
                    // can each claim a number of their own.
                    if (popped[i] || std::abs(feet.x - at.x) > 1e-4f || at.y <= feet.y) continue;
                    const float lost = before[i] - fighters[i]->m_healthPoints;
                    EXPECT_GT(lost, 0);
                    EXPECT_EQ(p->m_text, shows(lost));
                    // The colour is that of the side that struck: a number over a left fighter has
                    // the right side's colour.
                    EXPECT_EQ(p->m_color, fighters[i]->m_teamLeft ? hud->m_rightColor : hud->m_leftColor);
                    popped[i] = true;
                    // Kept as a handle because the number disappears while the test still refers
                    // to it; Get() then gives null, which the checks below look for.
                    last[i] = o.GetComponentHandle<DamagePop>();
                    shown[i] = lost;
                    born.emplace_back(last[i], frame);
                    return true;
                }
                ADD_FAILURE() << "a number over nobody who was hit";
                return true;
            });
        // A hit soon after the last one adds to the number on show instead.
        for (size_t i = 0; i < fighters.size(); ++i)
        {
            // Damage without a new number must have gone into the last one. The sum is rounded,
            // not the parts: 4.4 shows "4", and a further 3.3 makes 7.7 and shows "8", not "7".
            const float lost = before[i] - fighters[i]->m_healthPoints;
            if (lost <= 0 || popped[i]) continue;
            ASSERT_NE(last[i].Get(), nullptr) << "a hit with no number";
            EXPECT_LT(last[i]->GetAge(), hud->m_popMergeSeconds);
            shown[i] += lost;
            EXPECT_EQ(last[i]->m_text, shows(shown[i]));
            ++merged;
        }
        for (const auto& [pop, first] : born)
            if (pop.Get())
            {
                // 30 frames are half a second at 60 a second, counted from the number's first
                // frame, so merged hits must not prolong its stay.
                EXPECT_LT(frame - first, 30) << "gone within half a second";
            }
    }
    EXPECT_GT(born.size(), 20u);
    // Makes sure the fight really exercised the merging checks above.
    EXPECT_GT(merged, 0);
}

TEST(BattleHud, TheCountClicksSoftlyAndABossFallsToDrums)
{
    BattleTestWorld w;
    auto roster = w.Squad(c_largestSquad);
    for (auto& s : *roster)
        s->m_weaponId = 10; // long swords: the squad wins and the bosses fall
    w.battle->InitBattlefield(roster, c_largestForce);
    w.Frames(1);
    // Drops whatever was played during the set-up, so the counts below begin with the fight.
    w.Sounds();
    w.battle->StartBattle();
    const BattleHud* hud = w.scene.FindComponent<BattleHud>();
    int drums = 0, clicks = 0;
    // Negative means no click has been heard yet, so the first one has no pause to keep.
    double lastClick = -1;
    for (int frame = 0; w.battle->IsFightingActive() && frame < c_maxFrames; ++frame)
    {
        w.Frames(1);
        for (const PlayedSound& s : w.Sounds())
            if (s.clip == BattleHud::c_bossFallSound)
                ++drums;
            else if (s.clip == BattleHud::c_countSound)
            {
                ++clicks;
                EXPECT_FLOAT_EQ(s.volume, hud->m_countSoundVolume);
                const double now = w.scene.GetTime().time;
                if (lastClick >= 0)
                {
                    // The small tolerance absorbs rounding in the clock when a click comes exactly
                    // one pause after the last.
                    EXPECT_GE(now - lastClick, hud->m_countSoundPause - 1e-6);
                }
                lastClick = now;
            }
    }
    // Checked before the drums, since only a win guarantees that every boss has fallen.
    ASSERT_TRUE(w.battle->IsBattleWon());
    EXPECT_EQ(drums, 2) << "the ninth and the seventeenth enemy";
    EXPECT_GT(clicks, 5);
    // At most one click per fighter, 45 in all; falls close together may share one because of the
    // pause.
    EXPECT_LE(clicks, c_largestSquad + c_largestForce);
}

TEST(BattleHud, TheResultBannerIsDrawnAboveEverythingOfTheFight)
{
    BattleTestWorld w;
    w.battle->InitBattlefield(w.Squad(c_largestSquad), c_largestForce);
    w.Frames(1);
    w.battle->StartBattle();
    w.Frames(30);
    for (CharacterControl* c : w.Side(true))
        c->ChangeHealth(-30); // bars on show
    // Far more than the enemies' health, so the fight is decided at once and the result banner
    // appears while the left side's bars are still on show.
    for (CharacterControl* c : w.Side(false))
        c->ChangeHealth(-1000);
    w.Frames(2);
    ASSERT_EQ(w.battle->GetPhase(), "ending");
    // Indexes into the draw list, where a later item is drawn over an earlier one; -1 means not
    // found. A missing band fails too, as -1 cannot exceed lastOfFight once that is known to be at
    // least 0.
    int lastOfFight = -1, band = -1, text = -1;
    const std::vector<DrawItem> items = DrawList::Collect(w.scene);
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
    {
        const std::string& name = items[i].GetObject().GetName();
        if (name == "battle_message_band") band = i;
        if (name == "battle_message_text") text = i;
        for (const char* part : {"body", "head", "helmet", "weapon", "shield", "hpbar", "ground_marker",
                                 "damage_pop_text", "battle_count_text", "boss_name"})
            if (name == part) lastOfFight = std::max(lastOfFight, i);
    }
    ASSERT_GE(text, 0);
    ASSERT_GE(lastOfFight, 0);
    EXPECT_GT(band, lastOfFight);
    EXPECT_GT(text, band);
}
