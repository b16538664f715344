// The bot's formation: the planner's drags on battlefields of several shapes, and the bot standing
// a squad on the real battlefield through the automation, wherever the scene puts the rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScriptChannel.h"
#include "battle/BattleControl.h"
#include "battle/FormationLayout.h"
#include "bot/AutoPlay.h"
#include "bot/FormationPlanner.h"
#include "bot/RuleBook.h"
#include "bot/StateReader.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessWindow.h"
#include "scene/GameScene.h"
#include "support/FreshGame.h"

using nlohmann::json;
using Battlefield = FormationPlanner::Battlefield;
using Figure = FormationPlanner::Figure;

namespace
{
constexpr float c_slack = 1e-4f; // float rounding at the rectangle's edges
constexpr float c_pixel = 0.01f; // a drag's drop lands this close to where it was aimed (world units)

bool Inside(float a_x, float a_y, const Vec2& a_min, const Vec2& a_max)
{
    return a_x >= a_min.x - c_slack && a_x <= a_max.x + c_slack && a_y >= a_min.y - c_slack &&
           a_y <= a_max.y + c_slack;
}

// The battlefield as the game's own scene builds it.
Battlefield SceneBattlefield()
{
    FreshGame fresh;
    Scene scene{fresh.Get()};
    GameScene::Build(scene);
    Battlefield field;
    EXPECT_TRUE(StateReader::ReadBattlefield(scene, field));
    return field;
}

// a_field with its rectangle moved and resized.
Battlefield Reshaped(Battlefield a_field, const Vec2& a_min, const Vec2& a_max)
{
    a_field.min = a_min;
    a_field.max = a_max;
    a_field.enemyMiddleY = (a_min.y + a_max.y) / 2;
    return a_field;
}

// Groups of the squad after a plan: the x of each kind's column, -1000 when the kind is missing.
struct Columns
{
    float melee = -1000, ranged = -1000;
    bool straight = true; // every soldier of a kind in its kind's column, within a_tolerance
};

Columns ColumnsOf(const std::vector<Figure>& a_figures, float a_tolerance = 0)
{
    Columns c;
    for (const Figure& f : a_figures)
    {
        float& x = f.ranged ? c.ranged : c.melee;
        if (x == -1000) x = f.x;
        c.straight = c.straight && std::fabs(f.x - x) <= a_tolerance;
    }
    return c;
}
} // namespace

TEST(FormationPlanner, EveryDragAndEveryGroupStaysInsideTheRectangle)
{
    const Battlefield scene = SceneBattlefield();
    const std::vector<std::pair<const char*, Battlefield>> fields = {
        {"the scene's", scene},
        {"moved far off", Reshaped(scene, {40, 10}, {41.8f, 12.6f})},
        {"lower and taller", Reshaped(scene, {175.6f, -4.2f}, {177.4f, 0.2f})},
    };
    // Who shoots, by soldier: none, every third, all but the last, all.
    const std::vector<std::pair<const char*, bool (*)(int, int)>> mixes = {
        {"melee only", [](int, int) { return false; }},
        {"every third shoots", [](int i, int) { return i % 3 == 1; }},
        {"one melee fighter last", [](int i, int n) { return i < n - 1; }},
        {"ranged only", [](int, int) { return true; }},
    };
    for (const auto& [fieldName, field] : fields)
        for (const auto& [mixName, shoots] : mixes)
            for (int count : {2, 7, 16, 24})
            {
                SCOPED_TRACE(std::string(fieldName) + ", " + mixName + ", " + std::to_string(count));
                std::vector<bool> ranged;
                for (int i = 0; i < count; ++i)
                    ranged.push_back(shoots(i, count));
                // The squad as the line preset stands it, which is where the bot starts from.
                std::vector<Figure> figures;
                const std::vector<Vec2> line =
                    FormationLayout::Arrange(eFormation::eLine, ranged, field.min, field.max);
                for (int i = 0; i < count; ++i)
                    figures.push_back({line[static_cast<size_t>(i)].x, line[static_cast<size_t>(i)].y,
                                       ranged[static_cast<size_t>(i)]});

                const std::vector<FormationPlanner::Move> plan = FormationPlanner(field).Plan(figures, 0, 0);
                ASSERT_FALSE(plan.empty()) << "no plan";
                for (const FormationPlanner::Move& m : plan)
                {
                    ASSERT_TRUE(Inside(m.x, m.y, field.min, field.max)) << "drag to " << m.x << ", " << m.y;
                    figures[static_cast<size_t>(m.soldier)].x = m.x;
                    figures[static_cast<size_t>(m.soldier)].y = m.y;
                }
                const Columns c = ColumnsOf(figures);
                EXPECT_TRUE(c.straight);
                if (c.melee != -1000 && c.ranged != -1000)
                {
                    EXPECT_GT(c.melee, c.ranged + 2 * field.boxHalfWidth) << "the ranged behind the others";
                }
            }
}

namespace
{
// The game headless with a squad of a_count soldiers in the formation of a fight next to the start.
class BotOnTheBattlefield : public ::testing::TestWithParam<std::pair<Vec2, Vec2>>
{
protected:
    void SetUp() override
    {
        m_engine = std::make_unique<Engine>(std::make_unique<HeadlessWindow>(1080, 1920), fresh.Get());
        GameScene::Build(m_engine->GetScene());
        m_engine->Frame();
        m_channel = std::make_unique<ScriptChannel>(*m_engine);
        m_battle = m_engine->GetScene().FindComponent<BattleControl>();
        ASSERT_NE(m_battle, nullptr);
    }

    // A new campaign whose squad is a_count soldiers of every weapon, on the map.
    void StartWith(int a_count)
    {
        Run("tap BtnNewGame");
        Run("wait 1");
        Run("tap BtnBackToIngame"); // the intro
        Run("wait 1");
        auto squad = std::make_shared<SoldierList>();
        for (int i = 0; i < a_count; ++i)
            squad->push_back(std::make_shared<SoldierDef>("soldier" + std::to_string(i), i % 4, 0, i % 16,
                                                          i % 8, (i * 3) % 8));
        GameLoop* loop = m_engine->GetScene().FindComponent<GameLoop>();
        loop->Init(loop->GetDay(), squad, std::make_shared<ItemList>());
    }

    // Attacks the first enemy next to the squad; the battle's formation in view.
    void Attack()
    {
        const json state = m_channel->State();
        const int player = state.value("playerSector", -1);
        const std::vector<StateReader::Sector> map = StateReader::ReadMap(state);
        int target = -1;
        for (int n : StateReader::Neighbours(player, static_cast<int>(map.size())))
            if (target < 0 && map[static_cast<size_t>(n)].passable && map[static_cast<size_t>(n)].force > 0)
                target = n;
        ASSERT_GE(target, 0);
        Run("tapsector " + std::to_string(target));
        Run("tap BtnBattleTravel");
        Run("wait 1");
        ASSERT_EQ(m_battle->GetPhase(), "formation");
    }

    void Run(const std::string& a_line)
    {
        for (const json& r : m_channel->Execute(a_line))
            ASSERT_FALSE(r.contains("error")) << a_line << ": " << r.dump();
    }

    FreshGame fresh{5}; // first in, last out: the engine goes before its services do
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<ScriptChannel> m_channel;
    BattleControl* m_battle = nullptr;
};
} // namespace

// The bot stands its squad inside the rectangle the battle has, as the scene built it or moved.
TEST_P(BotOnTheBattlefield, StandsTheSquadInTwoGroupsInsideTheBattlesRectangle)
{
    const auto [min, max] = GetParam();
    if (min.x != 0 || max.x != 0)
    {
        m_battle->m_leftMinSpawn = min;
        m_battle->m_leftMaxSpawn = max;
    }
    const Vec2 lo = m_battle->m_leftMinSpawn, hi = m_battle->m_leftMaxSpawn;
    StartWith(14);
    Attack();
    Run("tap BtnFormationLine");
    Run("frames 20");

    AutoPlay bot(*m_engine, *m_channel, 4);
    EXPECT_GT(bot.ArrangeFormation(m_channel->State()), 0);
    // A drop lands within a pixel of the planned place; one that lands a hair outside the rectangle
    // glides back to its edge.
    Run("frames 30");
    ASSERT_FALSE(m_battle->IsFormationMoving());

    const json state = m_channel->State();
    const std::vector<StateReader::Soldier> alive = StateReader::AliveSoldiers(state);
    const std::vector<Figure> figures = StateReader::SquadFigures(state, alive);
    ASSERT_EQ(figures.size(), 14u);
    ASSERT_EQ(m_battle->GetPhase(), "formation");
    for (const Figure& f : figures)
        EXPECT_TRUE(Inside(f.x, f.y, lo, hi)) << f.x << ", " << f.y;
    const Columns c = ColumnsOf(figures, c_pixel);
    EXPECT_TRUE(c.straight) << "every soldier where the plan put it: the drags took the soldiers planned";
    ASSERT_NE(c.melee, -1000);
    ASSERT_NE(c.ranged, -1000);
    EXPECT_GT(c.melee, c.ranged) << "the ranged behind the others";
}

namespace
{
std::string RectangleName(const ::testing::TestParamInfo<std::pair<Vec2, Vec2>>& a_info)
{
    constexpr const char* c_names[] = {"AsBuilt", "SmallerLowerBack", "HigherForward"};
    return c_names[a_info.index];
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Rectangles, BotOnTheBattlefield,
                         ::testing::Values(std::pair<Vec2, Vec2>{{0, 0}, {0, 0}}, // as the scene builds it
                                           std::pair<Vec2, Vec2>{{175.2f, -3.6f}, {176.8f, -1.4f}},
                                           std::pair<Vec2, Vec2>{{176.0f, -2.6f}, {177.8f, 0.2f}}),
                         RectangleName);
