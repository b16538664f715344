// The battle controller on the real battlefield: set-up, props, formation drag, the fight to its
// end, and the write-back into the roster with its survive-or-fall draw.
#include <gtest/gtest.h>

#include <map>

#include "SettledView.h"
#include "battle/BattleControl.h"
#include "battle/CharacterControl.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "data/Items.h"
#include "data/Soldiers.h"
#include "localisation/LNG.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Camera.h"
#include "platform/ClickHandler.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessAudio.h"
#include "presentation/AnimatedMessage.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "scene/SceneParts.h"
#include "support/FreshGame.h"

namespace
{
// The fixed step of one simulated frame. Time in these tests is counted in ticks and not in real
// time: 20 frames are a third of a second and 3600 are a minute, however fast the machine is.
constexpr float c_frame = 1.0f / 60.0f;

// Each test gets a newly built scene with the camera on the battlefield and the campaign in its
// start sector. The usual path is a roster, InitBattlefield, a tick, StartBattle, and then either
// ticks until the write-back has run or a direct call of EndBattle. In between, the tests set
// health, kills and random draws by hand to force one particular outcome.
class BattleControlTest : public ::testing::Test
{
protected:
    // Must stand before scene, which is constructed from it; members are built in this order and
    // destroyed in reverse.
    FreshGame fresh{3};
    Scene scene{fresh.Get()};
    // These pointers are not owned. SetUp finds them in the scene, and they are valid only as long
    // as it lives.
    GameLoop* loop = nullptr;
    GUIMap* map = nullptr;
    BattleControl* battle = nullptr;
    LoadSaveGame* stats = nullptr;

    void SetUp() override
    {
        GameScene::Build(scene);
        loop = scene.FindComponent<GameLoop>();
        map = scene.FindComponent<GUIMap>();
        battle = scene.FindComponent<BattleControl>();
        stats = scene.FindComponent<LoadSaveGame>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use the four
        // pointers without checking them.
        ASSERT_TRUE(loop && map && battle && stats);
        scene.Tick(c_frame); // the start-up puts the camera on the menu
        scene.FindComponent<GUIMainMenu>()->MoveCamera(CameraViews::c_battle, false);
        loop->Init(0, nullptr, nullptr);
        map->InitMap(nullptr, GUIMap::c_startSector);
        scene.Tick(c_frame);
        WaitForSettledView(scene); // the battlefield takes drags once it is in view
    }

    // A roster of soldiers with these health points, all with a sword and nothing else.
    std::shared_ptr<SoldierList> Roster(std::initializer_list<int> a_hp)
    {
        auto list = std::make_shared<SoldierList>();
        int i = 0;
        for (int hp : a_hp)
        {
            // The running number makes the names unique: soldier0, soldier1 and so on. The
            // write-back finds a fighter's record by name, so equal names would mix up the
            // results, as the Twin test shows.
            auto s = std::make_shared<SoldierDef>("soldier" + std::to_string(i++), 1, 0, 0, -1, -1);
            s->m_hp = hp;
            list->push_back(s);
        }
        // The campaign gets the same list that the test receives, so both look at the same
        // records. The day is passed through unchanged.
        loop->Init(loop->GetDay(), list, nullptr);
        return list;
    }
    // A started battle of a_count soldiers (sword, shield, helmet) against one enemy; the soldiers' fighters.
    std::vector<CharacterControl*> StartWithSoldiers(size_t a_count)
    {
        auto roster = std::make_shared<SoldierList>();
        for (size_t i = 0; i < a_count; ++i)
            roster->push_back(std::make_shared<SoldierDef>("s" + std::to_string(i), 1, 0, 4, 1, 2));
        // The spare list starts empty, so whatever is in it after a battle came from the fallen.
        loop->Init(loop->GetDay(), roster, std::make_shared<ItemList>());
        battle->InitBattlefield(roster, 1);
        scene.Tick(c_frame);
        battle->StartBattle();
        return Fighters(true);
    }
    // Keeps the order of the set-up, so index i on the left is the i-th living soldier of the
    // roster. The pointers become invalid when the fighters are removed after the write-back.
    std::vector<CharacterControl*> Fighters(bool a_left) const
    {
        std::vector<CharacterControl*> out;
        for (CharacterControl* c : battle->GetSetUpFighters())
            if (c->m_teamLeft == a_left) out.push_back(c);
        return out;
    }
    // Runs frames until the write-back is done (at most a simulated minute).
    int RunUntilWrittenBack()
    {
        for (int i = 0; i < 3600; ++i)
        {
            scene.Tick(c_frame);
            // The battle flag drops with the write-back, while the fighting flag already drops
            // when the fight is decided, three seconds earlier; only the first one tells that the
            // records are up to date.
            if (!battle->IsBattleActive()) return i;
        }
        // A negative result means that time ran out. Callers assert on it, because frame 0 is a
        // valid answer.
        return -1;
    }
    // Returns the clips played since the last call and empties the record. Some tests call it and
    // drop the result, so that only the sounds of the next step are counted. The cast throws if
    // the scene does not run on the headless audio.
    std::vector<std::string> Sounds()
    {
        std::vector<std::string> out;
        for (auto& p : dynamic_cast<HeadlessAudio&>(scene.Audio()).TakePlayed())
            out.push_back(p.clip);
        return out;
    }
};
} // namespace

TEST_F(BattleControlTest, SetUpPlacesTheLivingSoldiersThenTheEnemiesInDrawOrder)
{
    Roster({100, 0, 80});
    // Soldier 1: x, y; soldier 3: x, y; enemy: x, y, r. The fallen soldier takes no part.
    Random::Script({175.6, -3.2, 177.4, -0.6, 180.0, -1.0, 1});
    battle->InitBattlefield(loop->GetSoldiers(), 1);
    // The script held seven draws: two for each of the two living soldiers and three for the
    // enemy. That the enemy stands at x 180 further down shows that none of them went to the
    // fallen soldier.
    EXPECT_EQ(Random::ScriptLeft(), 0u);
    scene.Commit();
    auto left = Fighters(true), right = Fighters(false);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(left[0]->GetObject().GetName(), "soldierPlayer");
    EXPECT_EQ(left[0]->m_soldierName, "soldier0");
    EXPECT_EQ(left[1]->m_soldierName, "soldier2");
    // The draws are made, but the soldiers stand in a rank at the front, one above the other.
    const Vec3 first = left[0]->GetObject().GetPosition(), second = left[1]->GetObject().GetPosition();
    EXPECT_FLOAT_EQ(first.x, battle->m_leftMaxSpawn.x);
    EXPECT_FLOAT_EQ(second.x, battle->m_leftMaxSpawn.x);
    EXPECT_GT(first.y, second.y);
    // The rank is centred on the height of the area, so the mean of the two heights is the middle
    // of the area.
    EXPECT_NEAR((first.y + second.y) / 2, (battle->m_leftMinSpawn.y + battle->m_leftMaxSpawn.y) / 2, 1e-4f);
    EXPECT_FLOAT_EQ(right[0]->GetObject().GetPosition().x, 180.0f) << "enemies stand where they are drawn";
    EXPECT_EQ(right[0]->m_soldierName, Soldiers::GetEnemyDef(2)->m_name) << "force 1 + r 1";
    EXPECT_EQ(battle->GetPhase(), "formation");
}

TEST_F(BattleControlTest, NinthAndSeventeenthEnemiesAreEndBossesScaledUp)
{
    Roster({100});
    // The sizes lie on the limits of the rule: 8 enemies have no boss, the ninth is the first boss
    // and the seventeenth the second.
    for (int force : {8, 9, 17})
    {
        // Removes the fighters of the previous round, so that the counts below see the new ones
        // only. In the first round there are none.
        for (CharacterControl* c : battle->GetSetUpFighters())
            scene.DestroyImmediate(&c->GetObject());
        battle->InitBattlefield(loop->GetSoldiers(), force);
        scene.Commit();
        int bosses = 0;
        for (CharacterControl* c : Fighters(false))
            if (c->m_soldierName == "enemy_endboss")
            {
                ++bosses;
                EXPECT_FLOAT_EQ(c->GetObject().GetLocalScale().x, 1.15f);
            }
        EXPECT_EQ(bosses, force >= 17 ? 2 : force >= 9 ? 1 : 0) << force;
        EXPECT_EQ(static_cast<int>(Fighters(false).size()), force);
    }
}

TEST_F(BattleControlTest, PropsDependOnTheSectorOnlyAndTheDaySeedIsRestored)
{
    auto layout = [&]
    {
        std::vector<float> out;
        SceneObject* props = battle->m_propParent.Get();
        for (size_t i = 0; i < props->GetChildCount(); ++i)
        {
            SceneObject* p = props->GetChild(i);
            // A hidden prop is recorded as -1, so two layouts are equal only if the same props are
            // shown, at the same x.
            out.push_back(p->IsActiveSelf() ? p->GetPosition().x : -1);
            if (p->IsActiveSelf())
            {
                // The order follows from the height: y -2 gives 1200 and y -3 gives 1300, so of
                // two props the one lower on the screen has the higher order.
                EXPECT_EQ(p->GetComponent<SpriteView>()->m_sortingOrder,
                          static_cast<int>(std::fabs(p->GetPosition().y * 100 - 1000)));
            }
        }
        return out;
    };
    battle->PlaceProps(57);
    const auto first = layout();
    // A day passes between the two layouts of sector 57, so a layout that depended on the day
    // would show up as a difference below.
    loop->NewDay();
    battle->PlaceProps(12);
    EXPECT_NE(layout(), first);
    battle->PlaceProps(57);
    EXPECT_EQ(layout(), first) << "the same sector shows the same props";
    // The generator is back on the day seed.
    loop->InitRandom(-1);
    // The first draw after seeding is the reference. If PlaceProps left the generator in its own
    // sequence, the next draw would differ from this value.
    const uint32_t daySeeded = Random::NextUInt();
    battle->PlaceProps(57);
    EXPECT_EQ(Random::NextUInt(), daySeeded);
}

TEST_F(BattleControlTest, AFightIsDecidedByTheFightersAndWrittenBackThreeSecondsLater)
{
    auto roster = Roster({100, 100, 100});
    for (auto& s : *roster)
        s->m_weaponId = 8; // axes against a single weak enemy
    battle->InitBattlefield(roster, 1);
    scene.Tick(c_frame);
    // Drops the sounds of the set-up, so that the list read after the fight holds only what was
    // played since the start.
    Sounds();
    battle->StartBattle();
    EXPECT_EQ(battle->GetPhase(), "fighting");
    EXPECT_TRUE(battle->IsFightingActive());

    // Fight until the end is detected: the fighting flag drops first, the battle flag 3 s later.
    int frames = 0;
    // If the fight does not end, the last comparison still counts up and frames finishes at 3601,
    // which the assertion below rejects.
    while (battle->IsFightingActive() && frames++ < 3600)
        scene.Tick(c_frame);
    ASSERT_LT(frames, 3600);
    EXPECT_TRUE(battle->IsBattleActive());
    EXPECT_EQ(battle->GetPhase(), "ending");
    EXPECT_TRUE(battle->IsBattleWon());
    auto sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "win"), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "die"), sounds.end());
    AnimatedMessage* msg = scene.FindComponent<AnimatedMessage>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->m_message, "You Won!");
    EXPECT_FLOAT_EQ(msg->m_targetScale, 0.1f);

    const double ended = scene.GetTime().time;
    ASSERT_GE(RunUntilWrittenBack(), 0);
    // The tolerance is three frames, since both the end of the fight and the write-back can only
    // be noticed on a frame.
    EXPECT_NEAR(scene.GetTime().time - ended, 3.0, 0.05);
    // Which soldier lands the last blow is left open, so only the sums are checked: one enemy
    // makes one kill, and three soldiers with one battle each make three.
    int kills = 0, battles = 0;
    for (auto& s : *roster)
    {
        kills += s->m_kills;
        battles += s->m_battles;
    }
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(battles, 3);
    EXPECT_EQ(stats->GetAllTimeKills(), 1);
    EXPECT_GT(battle->GetDamageDoneByPlayer(), 0);
    // The fighters are gone only after one more frame; the write-back itself still needs them.
    scene.Tick(c_frame);
    EXPECT_TRUE(battle->GetSetUpFighters().empty()) << "fighters are removed after the write-back";
    EXPECT_EQ(battle->GetPhase(), "idle");
    EXPECT_FALSE(loop->IsBattleActive());
}

namespace
{
// An end state, the random draws it uses up and the roster that must come out of it.
struct WriteBackCase
{
    const char* what;
    std::vector<float> endHp;  // per soldier fighter at the end
    std::vector<double> draws; // the write-back's draws
    std::vector<int> recordHp; // roster hp afterwards
    int deaths;
};
} // namespace

class WriteBack : public BattleControlTest, public ::testing::WithParamInterface<WriteBackCase>
{
};

TEST_P(WriteBack, ClampsHealthAndDrawsSurviveOrFallFirst)
{
    const WriteBackCase& c = GetParam();
    auto left = StartWithSoldiers(c.endHp.size());
    const auto roster = loop->GetSoldiers();
    ASSERT_EQ(left.size(), c.endHp.size());
    // Health is set without another tick, so no blow and no other random draw comes between the
    // chosen end state and EndBattle.
    for (size_t i = 0; i < left.size(); ++i)
        left[i]->m_healthPoints = c.endHp[i];

    // The write-back's own draws, and nothing else, in the order they are made.
    for (double d : c.draws)
        Random::Script({d});
    battle->EndBattle();
    // A draw left over would mean that the write-back decided a case without asking for luck where
    // it should have.
    EXPECT_EQ(Random::ScriptLeft(), 0u) << c.what;
    std::vector<int> hp;
    for (auto& s : *roster)
        hp.push_back(s->m_hp);
    EXPECT_EQ(hp, c.recordHp) << c.what;
    EXPECT_EQ(static_cast<int>(battle->GetDeadSoldiers().size()), c.deaths) << c.what;
    EXPECT_EQ(stats->GetAllTimeDeaths(), c.deaths) << c.what;
    // Items of the fallen go back to the spare list: helmet, shield, weapon.
    EXPECT_EQ(static_cast<int>(loop->GetUnusedItems()->size()), c.deaths == 0 ? 0 : 3) << c.what;
    EXPECT_FALSE(battle->IsBattleActive());
}

// Health is brought to a whole number first: 130 is capped at 100, and 0.4 becomes 0. A soldier at
// 0 then draws: 0.3 lets him live and a second draw gives his new health, 5, while 0.7 makes him
// fall. In the last case both are at 0 and both draw 0.9: the first falls, but the second is the
// last one left, so he stays and gets 7 from the third draw.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteBack,
    ::testing::Values(
        WriteBackCase{"armour above 100 is dropped", {130}, {}, {100}, 0},
        WriteBackCase{
            "0.4 hp alive in battle, 0 after: survives on a low draw", {0.4f, 50}, {0.3, 5}, {5, 50}, 0},
        WriteBackCase{"falls on a high draw while others live", {0.4f, 50}, {0.7}, {0, 50}, 1},
        WriteBackCase{"the last soldier never falls", {0, 0}, {0.9, 0.9, 7}, {0, 7}, 1}));

// A store that counts how often it makes its contents durable.
class CountingStore : public MemoryPrefStore
{
public:
    int m_writes = 0;

protected:
    // Reports all changes as stored, so the caller sees a write that succeeded.
    size_t Persist(const std::vector<PrefChange>& a_changes, PrefWriteError&) override
    {
        ++m_writes;
        return a_changes.size();
    }
};

TEST_F(BattleControlTest, TheWriteBackStoresItsCountersInOneWrite)
{
    auto store = std::make_shared<CountingStore>();
    // The store has to be in place before the battle, because the counters are read back from it
    // at the end.
    Prefs::Use(store);
    auto left = StartWithSoldiers(4);
    ASSERT_EQ(left.size(), 4u);
    // The fighters get 1, 2, 3 and 4 kills, which makes the total of 10 expected below.
    for (size_t i = 0; i < left.size(); ++i)
        left[i]->m_kills = static_cast<int>(i) + 1;
    left[0]->m_healthPoints = 0;
    left[1]->m_healthPoints = 0;
    Random::Script({0.9, 0.9}); // both fall for good
    // Setting up the scene may already have written to the store, so only the difference counts.
    const int before = store->m_writes;
    battle->EndBattle();
    EXPECT_EQ(store->m_writes - before, 1) << "four kill counts and two deaths, one write";
    EXPECT_EQ(store->GetInt("atki_"), 10);
    EXPECT_EQ(store->GetInt("atde_"), 2);
}

// A fighter is matched to the first record with his name. Both therefore land in record 0: kills
// add up to 2 + 3 = 5 and battles to 2, while health is overwritten and not added. Record 1 stays
// as it was created.
TEST_F(BattleControlTest, TwoRecordsOfOneNameTakeBothFightersIntoTheFirst)
{
    auto roster = std::make_shared<SoldierList>();
    roster->push_back(std::make_shared<SoldierDef>("Twin", 1, 0, 0, -1, -1));
    roster->push_back(std::make_shared<SoldierDef>("Twin", 1, 0, 0, -1, -1));
    loop->Init(loop->GetDay(), roster, nullptr);
    battle->InitBattlefield(roster, 1);
    scene.Tick(c_frame);
    battle->StartBattle();
    auto left = Fighters(true);
    left[0]->m_kills = 2;
    left[0]->m_healthPoints = 70;
    left[1]->m_kills = 3;
    left[1]->m_healthPoints = 40;
    // With no enemy alive the next frame decides the fight, so the kills and health set above go
    // into the write-back.
    Fighters(false)[0]->m_healthPoints = 0;
    ASSERT_GE(RunUntilWrittenBack(), 0);
    EXPECT_EQ((*roster)[0]->m_kills, 5);
    EXPECT_EQ((*roster)[0]->m_battles, 2);
    EXPECT_EQ((*roster)[0]->m_hp, 40) << "the fighter written back last";
    EXPECT_EQ((*roster)[1]->m_kills, 0);
    EXPECT_EQ((*roster)[1]->m_battles, 0);
    EXPECT_EQ((*roster)[1]->m_hp, 100);
}

TEST_F(BattleControlTest, NoSoldierOrNoEnemyEndsAtOnce)
{
    // The only soldier has no health and is not set up, so the left side is empty while one enemy
    // stands on the right.
    Roster({0});
    battle->InitBattlefield(loop->GetSoldiers(), 1);
    scene.Tick(c_frame);
    battle->StartBattle();
    scene.Tick(c_frame);
    EXPECT_EQ(battle->GetPhase(), "ending");
    EXPECT_FALSE(battle->IsBattleWon()) << "no living soldier is a loss";
    ASSERT_GE(RunUntilWrittenBack(), 0);

    // The second half needs the first battle to be written back, and then reverses the sides: one
    // soldier and a force of 0.
    Roster({100});
    battle->InitBattlefield(loop->GetSoldiers(), 0);
    scene.Tick(c_frame);
    battle->StartBattle();
    scene.Tick(c_frame);
    EXPECT_TRUE(battle->IsBattleWon()) << "no enemy is a win";
}

TEST_F(BattleControlTest, StartWithoutFightersStaysIdle)
{
    // No InitBattlefield has run, so both sides are empty. The call is then ignored, unlike the
    // battles with one empty side above, which start and end at once.
    battle->StartBattle();
    EXPECT_FALSE(battle->IsBattleActive());
    EXPECT_EQ(battle->GetPhase(), "idle");
}

TEST_F(BattleControlTest, FormationDragMovesOnlyFromTheSecondFrameAndADropOutsideSlidesOntoTheEdge)
{
    Roster({100});
    Random::Script({176.0, -2.0, 179.0, -2.0, 0});
    battle->InitBattlefield(loop->GetSoldiers(), 1);
    scene.Tick(c_frame);
    SceneObject& soldier = Fighters(true)[0]->GetObject();
    const float startX = soldier.GetPosition().x;
    Camera* cam = scene.GetMainCamera();
    // The pointer input is in screen pixels while the tests think in world units, so each position
    // goes through the camera.
    auto screenOf = [&](const Vec3& a_world)
    {
        const Vec3 s = cam->WorldToScreenPoint(a_world);
        return Vec2{s.x, s.y};
    };
    const Vec2 press = screenOf(soldier.GetPosition() + Vec3(0, 0.75f, 0));
    // One frame of input and game together: the pointer state must be set before the tick that
    // reads it.
    auto frame = [&](const Vec2& a_at, bool a_down)
    {
        scene.Input().BeginFrame({a_at, a_down, false}, 1080, 1920);
        scene.Tick(c_frame);
    };
    frame(press, true);
    EXPECT_FLOAT_EQ(soldier.GetPosition().x, startX) << "the first frame of a drag does not move";
    frame(screenOf({176.0f, -1.0f, 0}), true);
    EXPECT_NEAR(soldier.GetPosition().x, 176.0f, 0.01f);
    // The finger is at y -1.0 and the soldier at -1.25, a quarter of a unit below it.
    EXPECT_NEAR(soldier.GetPosition().y, -1.25f, 0.01f) << "held a little below the finger";
    SpriteView* area = battle->m_formationArea.Get();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->GetObject().IsActiveInHierarchy()) << "the area is drawn while dragging";
    const Color inside = area->m_color;

    // Past the rectangle the soldier follows a little way and the area says so; the drop slides
    // it back onto the edge, visibly, over a few frames.
    frame(screenOf({179.5f, 3.0f, 0}), true);
    EXPECT_GT(soldier.GetPosition().x, battle->m_leftMaxSpawn.x);
    EXPECT_GT(soldier.GetPosition().y, battle->m_leftMaxSpawn.y);
    EXPECT_NE(area->m_color, inside);
    frame(screenOf({179.5f, 3.0f, 0}), false);
    EXPECT_TRUE(battle->IsFormationMoving());
    frame(screenOf({179.5f, 3.0f, 0}), false);
    // A copy taken while the slide is under way; the soldier is between the point of release and
    // the edge.
    const Vec3 sliding = soldier.GetPosition();
    EXPECT_GT(sliding.x, battle->m_leftMaxSpawn.x) << "not there at once";
    EXPECT_LT(sliding.y, battle->m_leftMaxSpawn.y + 0.6f) << "but on its way";
    for (int i = 0; i < 15; ++i)
        frame(screenOf({179.5f, 3.0f, 0}), false);
    EXPECT_FALSE(battle->IsFormationMoving());
    // The finger was beyond the rectangle both to the right and upwards, so both coordinates are
    // cut back and the soldier ends in the corner.
    EXPECT_FLOAT_EQ(soldier.GetPosition().x, battle->m_leftMaxSpawn.x) << "on the rectangle's edge";
    EXPECT_FLOAT_EQ(soldier.GetPosition().y, battle->m_leftMaxSpawn.y);
    for (int i = 0; i < 30; ++i)
        frame(screenOf({179.5f, 3.0f, 0}), false);
    EXPECT_FALSE(area->GetObject().IsActiveInHierarchy()) << "and the area fades away";

    battle->StartBattle();
    const Vec3 before = soldier.GetPosition();
    frame(screenOf(before + Vec3(0, 0.75f, 0)), true);
    frame(screenOf({176.0f, -3.0f, 0}), true);
    // A fighter may move by himself once the fight runs, so the test does not ask for an unchanged
    // position, only that he is not at the x of the finger.
    EXPECT_NE(soldier.GetPosition().x, 176.0f) << "no drag once the fight runs";
}

TEST_F(BattleControlTest, AFighterWithAnyHealthLeftIsAliveForTheEndOfTheFight)
{
    Roster({100});
    Random::Script({176.0, -2.0, 179.0, -2.0, 0}); // three units apart: nobody reaches anybody yet
    battle->InitBattlefield(loop->GetSoldiers(), 1);
    scene.Tick(c_frame);
    battle->StartBattle();
    CharacterControl* soldier = Fighters(true)[0];
    CharacterControl* enemy = Fighters(false)[0];
    // The write-back would turn 0.4 into 0, as the WriteBack cases show. During the fight the
    // exact value counts, and anything above zero is alive.
    soldier->m_healthPoints = 0.4f;
    enemy->m_healthPoints = 0.4f;
    scene.Tick(c_frame);
    EXPECT_EQ(battle->GetPhase(), "fighting") << "0.4 health points on each side: both alive";
    enemy->m_healthPoints = 0;
    scene.Tick(c_frame);
    EXPECT_EQ(battle->GetPhase(), "ending");
    EXPECT_TRUE(battle->IsBattleWon()) << "the soldier with 0.4 left wins";
}

TEST_F(BattleControlTest, ASoldierDestroyedWhileDraggedIsLetGo)
{
    Roster({100, 100});
    battle->InitBattlefield(loop->GetSoldiers(), 1);
    // Apart, so that each can be caught on its own.
    Fighters(true)[0]->GetObject().SetPosition({176.0f, -2.0f, 0});
    Fighters(true)[1]->GetObject().SetPosition({176.0f, -3.0f, 0});
    scene.Tick(c_frame);
    Camera* cam = scene.GetMainCamera();
    auto frame = [&](const Vec3& a_world, bool a_down)
    {
        WaitForSettledView(scene);
        const Vec3 s = cam->WorldToScreenPoint(a_world);
        scene.Input().BeginFrame({{s.x, s.y}, a_down, false}, 1080, 1920);
        scene.Tick(c_frame);
    };
    SceneObject& first = Fighters(true)[0]->GetObject();
    SceneObject& second = Fighters(true)[1]->GetObject();
    // A copy, to be compared after the drag; a reference would follow the soldier.
    const Vec3 secondAt = second.GetPosition();
    frame(first.GetPosition() + Vec3(0, 0.75f, 0), true);
    frame({177.0f, -1.0f, 0}, true);
    ASSERT_NEAR(first.GetPosition().x, 177.0f, 0.01f) << "the drag has begun";
    // The object is destroyed while the finger is still down. From here on, first refers to
    // nothing and must not be used.
    scene.DestroyImmediate(&first);
    frame({176.5f, -1.5f, 0}, true); // the finger goes on moving with nothing to move
    frame({176.5f, -1.5f, 0}, false);
    EXPECT_EQ(second.GetPosition(), secondAt) << "nobody else is moved in its place";
    ASSERT_EQ(Fighters(true).size(), 1u);

    // The next press drags as usual.
    frame(secondAt + Vec3(0, 0.75f, 0), true);
    frame({177.0f, -1.0f, 0}, true);
    EXPECT_NEAR(second.GetPosition().x, 177.0f, 0.01f);
}

TEST_F(BattleControlTest, EachPresetTapPlacesTheWholeSquadInsideTheAreaWithoutOverlap)
{
    auto roster = std::make_shared<SoldierList>();
    for (int i = 0; i < 24; ++i)
        roster->push_back(std::make_shared<SoldierDef>("s" + std::to_string(i), 1, 0, i % 16, -1, -1));
    loop->Init(loop->GetDay(), roster, nullptr);
    // 24 soldiers have to fit into the area at once, which makes the spacing between them tight.
    battle->InitBattlefield(roster, 21);
    scene.Tick(c_frame);
    for (const char* button : {"BtnFormationWedge", "BtnFormationLine"})
    {
        SCOPED_TRACE(button);
        SceneObject* tap = SceneParts::Find(scene, button);
        ASSERT_NE(tap, nullptr);
        Sounds();
        // The press goes through the button's own handler, so the connection from the button to
        // the formation is tested along with the placing.
        tap->GetComponent<ClickHandler>()->OnPointerDown();
        EXPECT_EQ(Sounds(), std::vector<std::string>{"click"});
        EXPECT_TRUE(battle->IsFormationMoving()) << "the squad is seen walking over";
        // A third of a second is enough for the walk to end; positions read earlier would be
        // somewhere on the way.
        for (int i = 0; i < 20; ++i)
            scene.Tick(c_frame);
        EXPECT_FALSE(battle->IsFormationMoving());
        const auto left = Fighters(true);
        ASSERT_EQ(left.size(), 24u);
        for (size_t i = 0; i < left.size(); ++i)
        {
            // The depth is part of this position. The distances below are squared, so 0.25 means
            // half a unit.
            const Vec3 p = left[i]->GetObject().GetPosition();
            EXPECT_GE(p.x, battle->m_leftMinSpawn.x);
            EXPECT_LE(p.x, battle->m_leftMaxSpawn.x);
            EXPECT_GE(p.y, battle->m_leftMinSpawn.y);
            EXPECT_LE(p.y, battle->m_leftMaxSpawn.y);
            // Apart by more than the fighters' own push distance, depth included.
            for (size_t j = i + 1; j < left.size(); ++j)
                EXPECT_GE((p - left[j]->GetObject().GetPosition()).SqrMagnitude(), 0.25f)
                    << i << " and " << j;
        }
    }
}

TEST_F(BattleControlTest, TheLastFormationIsKeptForTheNextBattleOfTheCampaign)
{
    auto roster = Roster({100, 100, 100, 100, 100});
    battle->InitBattlefield(roster, 1);
    scene.Tick(c_frame);
    battle->BtnFormationWedge();
    for (int i = 0; i < 20; ++i)
        scene.Tick(c_frame);
    Fighters(true)[2]->GetObject().SetPosition({175.7f, -3.1f, 0}); // dragged into a corner
    scene.Tick(c_frame);
    // Positions are copied by name, since the fighters themselves are removed once the battle has
    // been written back.
    std::map<std::string, Vec3> kept;
    for (CharacterControl* c : Fighters(true))
        kept[c->m_soldierName] = c->GetObject().GetPosition();
    battle->StartBattle();
    // Ends the fight on the next frame, before any soldier can be lost.
    Fighters(false)[0]->m_healthPoints = 0;
    ASSERT_GE(RunUntilWrittenBack(), 0);
    ASSERT_EQ(battle->GetKeptFormation().size(), 5u);

    // One has fallen since, a recruit has joined.
    (*roster)[1]->m_hp = 0;
    roster->push_back(std::make_shared<SoldierDef>("recruit", 1, 0, 0, -1, -1));
    battle->InitBattlefield(roster, 1);
    scene.Tick(c_frame);
    const auto left = Fighters(true);
    // Five were there, one has fallen and one has joined.
    ASSERT_EQ(left.size(), 5u);
    for (CharacterControl* c : left)
    {
        const Vec3 p = c->GetObject().GetPosition();
        if (c->m_soldierName == "recruit")
        {
            for (const auto& [name, at] : kept)
                if (name != "soldier1")
                {
                    // A step in y counts twice, since it changes the depth as well. Two soldiers
                    // side by side need 0.5 units between them, while 0.36 in height alone is
                    // enough: 2 * 0.36 * 0.36 is about 0.26. The place of soldier1 is left out of
                    // the check because he is no longer standing there.
                    EXPECT_GE((p.x - at.x) * (p.x - at.x) + 2 * (p.y - at.y) * (p.y - at.y), 0.25f)
                        << "the recruit stands clear of " << name;
                }
            continue;
        }
        EXPECT_FLOAT_EQ(p.x, kept[c->m_soldierName].x) << c->m_soldierName;
        EXPECT_FLOAT_EQ(p.y, kept[c->m_soldierName].y) << c->m_soldierName;
    }

    // A campaign of its own (new records, even under the same names) starts from the rows.
    for (CharacterControl* c : battle->GetSetUpFighters())
        scene.DestroyImmediate(&c->GetObject());
    // The names are soldier0 to soldier4 again, but the records are new objects. The kept places
    // belong to the records and not to the names, so none of them may be used here.
    auto fresh = Roster({100, 100, 100, 100, 100});
    battle->InitBattlefield(fresh, 1);
    scene.Tick(c_frame);
    // The expected places come from the same layout function the game uses, with one flag for each
    // soldier, in the order of the roster.
    const std::vector<Vec2> rows = FormationLayout::Arrange(eFormation::eSpread, std::vector<bool>(5, false),
                                                            battle->m_leftMinSpawn, battle->m_leftMaxSpawn);
    const auto again = Fighters(true);
    ASSERT_EQ(again.size(), 5u);
    for (size_t i = 0; i < again.size(); ++i)
    {
        EXPECT_FLOAT_EQ(again[i]->GetObject().GetPosition().x, rows[i].x);
        EXPECT_FLOAT_EQ(again[i]->GetObject().GetPosition().y, rows[i].y);
    }
}

TEST_F(BattleControlTest, BeginWhileThePresetIsUnderWayStartsFromItsPlaces)
{
    auto roster = Roster({100, 100, 100, 100, 100, 100, 100});
    battle->InitBattlefield(roster, 1);
    scene.Tick(c_frame);
    battle->BtnFormationWedge();
    // A single frame, so the squad has left its old places but not yet reached the new ones.
    scene.Tick(c_frame);
    ASSERT_TRUE(battle->IsFormationMoving());
    // Starting the battle finishes the walk at once: each soldier is put on the place he was
    // heading for, not left where he happens to be.
    battle->StartBattle();
    EXPECT_FALSE(battle->IsFormationMoving());
    const std::vector<Vec2> wedge = FormationLayout::Arrange(eFormation::eWedge, std::vector<bool>(7, false),
                                                             battle->m_leftMinSpawn, battle->m_leftMaxSpawn);
    const auto left = Fighters(true);
    ASSERT_EQ(left.size(), wedge.size());
    for (size_t i = 0; i < left.size(); ++i)
    {
        EXPECT_FLOAT_EQ(left[i]->GetObject().GetPosition().x, wedge[i].x) << i;
        EXPECT_FLOAT_EQ(left[i]->GetObject().GetPosition().y, wedge[i].y) << i;
    }
    // The kept formation holds the places of the finished wedge and not the positions halfway.
    // Each entry points to the soldier's own record, which is why the pointers can be compared.
    const std::vector<std::pair<std::shared_ptr<SoldierDef>, Vec2>> kept = battle->GetKeptFormation();
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(kept[3].first, (*roster)[3]);
    EXPECT_FLOAT_EQ(kept[3].second.y, wedge[3].y);
}
