// The game at phone shapes from tall to wide, in every language, at the smallest and the largest
// text size: on every screen each text and tap target lies inside the window, no two texts
// overlap, captions keep clear of their buttons' edges, texts read at 15 px a line and targets are
// 40 px in both directions. Played through the automation, measured with the window's own fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScriptRunner.h"
#include "campaign/GUIMainMenu.h"
#include "localisation/LNG.h"
#include "online/GUIEnd.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/sdl/OffscreenWindow.h"
#include "presentation/GUITextSize.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "support/FreshGame.h"

using nlohmann::json;

namespace
{
struct Shape
{
    int width, height;
};

constexpr Shape c_shapes[] = {{390, 844}, {450, 1000}, {540, 960}, {600, 800}};
constexpr const char* c_languages[] = {"en", "de", "ru", "zh"};
constexpr int c_textSizes[] = {100, 150}; // the player's smallest and largest text size
constexpr double c_minLinePx = 15;
constexpr double c_minTargetPx = 40;
constexpr double c_slack = 0.5;       // pixels of rounding
constexpr double c_captionMargin = 2; // pixels between a button's caption and its edge
// The log display is for developers, not read by players.
constexpr const char* c_diagnostics = "menu_debug_text";
// The squad's fighters stand where the formation puts them and walk where the fight takes them.
constexpr const char* c_fighters = "soldierPlayer";

struct Box
{
    std::string object, kind, text;
    double x0, y0, x1, y1, lineHeight;
};

class LayoutTest : public ::testing::TestWithParam<std::tuple<Shape, const char*, int>>
{
protected:
    FreshGame fresh{7};
    void SetUp() override
    {
        const Shape shape = std::get<0>(GetParam());
        m_width = shape.width;
        m_height = shape.height;
        Prefs::SetInt(GUITextSize::c_prefKey, std::get<2>(GetParam()));
        LNG::Init(std::get<1>(GetParam()));
        m_engine = std::make_unique<Engine>(
            std::make_unique<OffscreenWindow>(m_width, m_height, SKIRMORA_GENERATED_ASSETS),
            Services::Headless());
        GameScene::Build(m_engine->GetScene());
        m_engine->Frame();
        m_runner = std::make_unique<ScriptRunner>(*m_engine, m_out);
    }

    // Runs the lines; the answer of the last one that printed anything.
    json Run(const std::string& a_lines)
    {
        std::istringstream in(a_lines);
        for (std::string line; std::getline(in, line);)
            m_runner->Execute(line);
        std::string text = m_out.str(), last;
        m_out.str("");
        std::istringstream out(text);
        for (std::string line; std::getline(out, line);)
            if (!line.empty()) last = line;
        if (last.empty()) return json::object();
        json j = json::parse(last);
        if (j.contains("error"))
        {
            m_runner->Execute("state");
            ADD_FAILURE() << a_lines << ": " << j["error"] << "\n" << m_out.str().substr(0, 400);
            m_out.str("");
        }
        return j;
    }

    json State() { return Run("state"); }

    void WaitForView(const std::string& a_view, int a_maxSeconds)
    {
        for (int i = 0; i < a_maxSeconds && State()["view"] != a_view; ++i)
            Run("wait 1");
        ASSERT_EQ(State()["view"], a_view);
    }

    // Presses OK on every popup that comes up until the map shows.
    void DismissPopups()
    {
        for (int i = 0; i < 12; ++i)
        {
            Run("wait 1");
            const json view = State()["view"];
            // Its OK shows a moment after the popup.
            if (view == "popup")
                Run("wait 1\ntap BtnBackToIngame\nwait 0.5");
            else if (view == "ingame")
                return;
        }
        ADD_FAILURE() << "the map never came back";
    }

    // Checks the current view; problems are collected under the screen's name.
    void Check(const std::string& a_screen)
    {
        std::vector<Box> texts, targets;
        int seen = 0;
        const json layout = Run("layout");
        for (const json& e : layout["layout"])
        {
            const json& r = e["rect"];
            Box b{e["object"],
                  e["kind"],
                  e["text"],
                  r[0],
                  r[1],
                  r[0].get<double>() + r[2].get<double>(),
                  r[1].get<double>() + r[3].get<double>(),
                  e["lineHeight"]};
            if (b.object == c_diagnostics) continue;
            ++seen;
            const std::string what = a_screen + ": " + b.kind + " " + b.object + " \"" + b.text + "\"";
            if (b.object != c_fighters &&
                (b.x0 < -c_slack || b.y0 < -c_slack || b.x1 > m_width + c_slack || b.y1 > m_height + c_slack))
                Problem(what + " runs off the window", b);
            if (b.kind == "text")
            {
                if (b.lineHeight < c_minLinePx) Problem(what + " is too small to read", b);
                texts.push_back(b);
            }
            else
            {
                if (b.x1 - b.x0 < c_minTargetPx - c_slack || b.y1 - b.y0 < c_minTargetPx - c_slack)
                    Problem(what + " is too small to hit", b);
                targets.push_back(b);
            }
        }
        EXPECT_GT(seen, 0) << a_screen << " shows nothing";
        // A caption on a button or card keeps clear of its edges (the map is a background to what
        // lies on it, not a frame; a line over two tap areas, like the menu's links, is both's).
        auto meets = [](const Box& a_a, const Box& a_b)
        {
            return std::min(a_a.x1, a_b.x1) > std::max(a_a.x0, a_b.x0) &&
                   std::min(a_a.y1, a_b.y1) > std::max(a_a.y0, a_b.y0);
        };
        for (const Box& t : texts)
            for (const Box& b : targets)
            {
                if (std::count_if(targets.begin(), targets.end(),
                                  [&](const Box& a_o) { return meets(t, a_o); }) > 1)
                    continue;
                const double cx = (t.x0 + t.x1) / 2, cy = (t.y0 + t.y1) / 2;
                const bool on = cx > b.x0 && cx < b.x1 && cy > b.y0 && cy < b.y1;
                if (!on || (b.x1 - b.x0) * (b.y1 - b.y0) > m_width * m_height / 4.0) continue;
                if (t.x0 < b.x0 + c_captionMargin || t.x1 > b.x1 - c_captionMargin ||
                    t.y0 < b.y0 + c_captionMargin || t.y1 > b.y1 - c_captionMargin)
                    Problem(a_screen + ": \"" + t.text + "\" (" + t.object + ") touches the edge of " +
                                b.object,
                            t);
            }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
            {
                const Box &a = texts[i], &b = texts[j];
                const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
                const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                // A drop shadow lies under its own text.
                const bool shadow = a.text == b.text && w * h > 0.6 * (a.x1 - a.x0) * (a.y1 - a.y0);
                if (w > 1 && h > 1 && !shadow)
                    Problem(a_screen + ": \"" + a.text + "\" (" + a.object + ") overlaps \"" + b.text +
                                "\" (" + b.object + ")",
                            a);
            }
    }

    void Problem(const std::string& a_what, const Box& a_box)
    {
        std::ostringstream s;
        s << a_what << " at [" << a_box.x0 << ", " << a_box.y0 << ", " << a_box.x1 - a_box.x0 << ", "
          << a_box.y1 - a_box.y0 << "]";
        if (a_box.kind == "text") s << ", " << a_box.lineHeight << " px a line";
        m_problems.push_back(s.str());
    }

    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<ScriptRunner> m_runner;
    std::ostringstream m_out;
    std::vector<std::string> m_problems;
    int m_width = 0, m_height = 0;
};

std::string ShapeName(const ::testing::TestParamInfo<std::tuple<Shape, const char*, int>>& a_info)
{
    const Shape s = std::get<0>(a_info.param);
    return std::to_string(s.width) + "x" + std::to_string(s.height) + "_" + std::get<1>(a_info.param) + "_" +
           std::to_string(std::get<2>(a_info.param));
}
} // namespace

TEST_P(LayoutTest, EveryScreenFitsReadsAndTaps)
{
    // The menu's pages.
    Run("wait 1");
    Check("main menu");
    for (const auto& [button, page] : {std::pair<const char*, const char*>{"BtnSettings", "settings"},
                                       {"BtnAchievements", "statistics"},
                                       {"BtnLoadGame", "load slots"},
                                       {"_btn_legal", "about"},
                                       {"_btn_privacy", "privacy"}})
    {
        Run(std::string("tap ") + button + "\nwait 1");
        Check(page);
        Run("tap BtnCloseLoadSaveSettingsAbout\nwait 0.6");
    }

    // A new campaign: the mission popup, the map, the inventory.
    Run("tap BtnNewGame\nwait 6");
    Check("mission popup");
    Run("tap BtnBackToIngame\nwait 1");
    const json state = State();
    const int home = state["playerSector"];
    int enemy = -1;
    for (int s : {home + 1, home - 1, home - 8, home + 8})
        if (s >= 0 && s < 64 && std::abs(s % 8 - home % 8) + std::abs(s / 8 - home / 8) == 1 &&
            state["map"][s]["enemyForce"].get<int>() > 0)
            enemy = s;
    ASSERT_GE(enemy, 0);
    Run("tapsector " + std::to_string(enemy) + "\nwait 0.5");
    Check("map");
    Run("tap BtnWeapon\nwait 1");
    Check("inventory");
    Run("tap BtnBackToIngame\nwait 1");

    // A battle from the formation to its report.
    Run("tap BtnBattleTravel\nwait 2.5");
    Check("formation");
    Run("tap BtnBeginBattle\nwait 2");
    Check("fight");
    WaitForView("popup", 300);
    Run("wait 6");
    Check("battle report");
    DismissPopups();

    // A rest on the squad's own sector and what it finds.
    Run("tapsector " + std::to_string(State()["playerSector"].get<int>()) +
        "\ntap BtnBattleTravel\nwait 2.5");
    Check("rest");
    Run("tap rest_btn_0\nwait 4");
    Check("rest result");

    // Saved campaigns on the slot page: their captions wrap at words inside the slots.
    DismissPopups();
    Run("tap BtnMenu\nwait 1\ntap BtnSaveGame\nwait 1\ntap BtnLoadSaveGame_1\nwait 1");
    Run("tap BtnMenu\nwait 1\ntap BtnSaveGame\nwait 1\ntap BtnLoadSaveGame_6\nwait 1");
    Run("tap BtnMenu\nwait 1\ntap BtnLoadGame\nwait 1");
    Check("load slots with saves");
    Run("tap BtnCloseLoadSaveSettingsAbout\nwait 0.6");
    Check("main menu of a campaign");

    // The end of a won campaign.
    Scene& scene = m_engine->GetScene();
    GUIEnd* end = scene.FindComponent<GUIEnd>();
    GUIMainMenu* menu = scene.FindComponent<GUIMainMenu>();
    ASSERT_TRUE(end && menu);
    end->Go(61, 335, 12);
    menu->MoveCamera(CameraViews::c_end, false);
    Run("wait 6");
    Check("end");

    std::string all;
    for (size_t i = 0; i < m_problems.size() && i < 60; ++i)
        all += m_problems[i] + "\n";
    EXPECT_TRUE(m_problems.empty()) << m_problems.size() << " problems:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutTest,
                         ::testing::Combine(::testing::ValuesIn(c_shapes), ::testing::ValuesIn(c_languages),
                                            ::testing::ValuesIn(c_textSizes)),
                         ShapeName);
