#include "bot/AutoPlay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <locale>
#include <queue>
#include <sstream>

#include "bot/CommandChannel.h"
#include "bot/FormationPlanner.h"
#include "bot/RuleBook.h"
#include "bot/StateReader.h"
#include "campaign/GameLoop.h"
#include "platform/Engine.h"

using nlohmann::json;

namespace
{
// --- Strategy --------------------------------------------------------------------------------
// Odds are the squad's fighting value (total health times total damage per second, which is how
// a crowd that strikes the nearest enemy wears the other side down) over the enemy's.
constexpr double c_attackOdds = 2.0;           // odds that make an attack
constexpr double c_lowestOdds = 1.15;          // the bar never drops below this, however long it waits
constexpr double c_oddsDropPerIdleRest = 0.05; // each rest that could not help the squad lowers it
constexpr double c_fullSquadOdds = 1.15;       // a squad that cannot grow has nothing to wait for but loot
constexpr double c_finalOdds = 0.95;           // the last fight can be tried again, so it is tried early
constexpr int c_maxFinalTries = 12;
constexpr double c_easyOdds = 12;           // odds at which hurt soldiers fight all the same
constexpr double c_restBelowAverageHp = 75; // the squad rests when its average health is lower,
constexpr int c_restBelowLowestHp = 80;     // ... or when one soldier's is (the weak fall first)
constexpr double c_fitAverageHp = 95;       // a squad this healthy gains nothing from a rest but finds
constexpr double c_walkAboveAverageHp = 60; // weaker soldiers rest where they are
constexpr double c_distancePenalty = 0.08;  // a target's odds count less per day of walking
constexpr double c_sameScore = 0.04;        // targets this close count as equal
constexpr double c_nearlyBest = 0.92;       // rest places this close to the best one count as equal
constexpr int c_freshRecruit = 35;          // a recruit chance worth a rest before moving on
constexpr double c_usefulRest = 60;         // the rest value (2 x recruit + loot chance) of a helpful rest
constexpr double c_walkCost = 10;           // rest value a walk must bring per day on the way
constexpr int c_marchHeal = 10;             // health a march or an attack day gives
constexpr float c_leanStep = 0.02f;         // how far a seed moves its squad's groups up or down

// --- Pacing ----------------------------------------------------------------------------------
constexpr int c_pollFrames = 6;            // frames between two tries while waiting for a button
constexpr int c_marchFrames = 61;          // the map is blocked for a second after a march
constexpr int c_searchFrames = 240;        // a rest's dice roll and findings before it closes
constexpr int c_battlePollFrames = 60;     // frames between two looks at a running battle
constexpr int c_presetFrames = 20;         // the soldiers glide to a preset's places
constexpr double c_maxBattleSeconds = 900; // a battle that runs longer counts as stuck
constexpr int c_maxStepsPerDay = 400;

constexpr const char* c_slotButtons[eMAX] = {"BtnWeapon", "BtnShield", "BtnHelmet"};

using Soldier = StateReader::Soldier;
using Sector = StateReader::Sector;

std::string Number(double a_value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(9) << a_value;
    return out.str();
}

uint32_t Mix(uint32_t a_x)
{
    a_x ^= a_x >> 16;
    a_x *= 0x7feb352dU;
    a_x ^= a_x >> 15;
    a_x *= 0x846ca68bU;
    a_x ^= a_x >> 16;
    return a_x;
}

// The bot's reasoning, one line per decision, on standard error when SKIRMORA_AUTOPLAY_TRACE is set.
std::ostream* Trace()
{
    static std::ostream* const c_stream = std::getenv("SKIRMORA_AUTOPLAY_TRACE") ? &std::clog : nullptr;
    return c_stream;
}
} // namespace

AutoPlay::AutoPlay(Engine& a_engine, CommandChannel& a_channel, int a_seed)
    : m_engine(a_engine), m_channel(a_channel), m_seed(Mix(static_cast<uint32_t>(a_seed)))
{
}

uint32_t AutoPlay::Vary()
{
    return Mix(m_seed ^ Mix(++m_choices));
}

double AutoPlay::Now() const
{
    return m_engine.GetScene().GetTime().time;
}

void AutoPlay::Fail(const std::string& a_why)
{
    if (m_failure.empty()) m_failure = a_why;
}

// --- The command channel ---------------------------------------------------------------------
std::vector<json> AutoPlay::Command(const std::string& a_line)
{
    return m_channel.Execute(a_line);
}

json AutoPlay::State()
{
    return m_channel.State();
}

bool AutoPlay::IsTappable(const std::string& a_name)
{
    for (const json& n : m_channel.Names().value("names", json::array()))
        if (n.is_string() && n.get<std::string>() == a_name) return true;
    return false;
}

bool AutoPlay::Tap(const std::string& a_name)
{
    for (const json& r : Command("tap " + a_name))
        if (r.is_object() && r.contains("error")) return false;
    return true;
}

void AutoPlay::Frames(int a_count)
{
    Command("frames " + std::to_string(a_count));
}

bool AutoPlay::TapWhenReady(const std::string& a_name, double a_maxSeconds)
{
    const double until = Now() + a_maxSeconds;
    while (!Tap(a_name))
    {
        if (Now() > until || !m_engine.IsRunning()) return false;
        Frames(c_pollFrames);
    }
    return true;
}

// --- The campaign ----------------------------------------------------------------------------
bool AutoPlay::Run()
{
    const auto wallStart = std::chrono::steady_clock::now();
    if (!TapWhenReady("BtnNewGame", 5)) Fail("the main menu offers no new game");

    int lastDay = -1, steps = 0;
    while (!m_done && m_failure.empty())
    {
        if (!m_engine.IsRunning())
        {
            Fail("the game ended before the campaign did");
            break;
        }
        const json s = State();
        const int day = s.value("day", 0);
        const std::string view = s.value("view", "");
        if (day >= c_maxDays)
        {
            Fail("no end in sight after " + std::to_string(c_maxDays) + " days");
            break;
        }
        steps = day == lastDay ? steps + 1 : 0;
        lastDay = day;
        if (steps > c_maxStepsPerDay)
        {
            Fail("stuck on day " + std::to_string(day) + " in the " + view + " view");
            break;
        }

        if (view == "popup")
            OnPopup();
        else if (view == "end")
            m_done = OnEnd();
        else if (view == "battle")
            OnBattleView(s);
        else if (view == "ingame" && m_reloadPending)
            Reload();
        else if (view == "ingame")
            OnMap(s);
        else if (view == "inventory")
            Tap("BtnBackToIngame");
        else if (view == "menu" && IsTappable("BtnResume"))
            Tap("BtnResume");
        else
            Frames(1); // the camera is on its way
    }

    m_result.simulatedSeconds = std::round(Now() * 100) / 100;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    m_result.wallSeconds = std::round(wall.count() * 1000) / 1000;
    if (!m_done)
    {
        // Gave up: report how far the campaign got.
        const json s = State();
        m_result.days = s.value("day", 0);
        for (const json& soldier : s.value("soldiers", json::array()))
        {
            m_result.kills += soldier.value("kills", 0);
            m_result.deaths += soldier.value("hp", 0) < 1 ? 1 : 0;
        }
    }
    return m_done;
}

std::string AutoPlay::ResultLine() const
{
    nlohmann::ordered_json line;
    line["days"] = m_result.days;
    line["kills"] = m_result.kills;
    line["deaths"] = m_result.deaths;
    line["battlesWon"] = m_result.battlesWon;
    line["battlesLost"] = m_result.battlesLost;
    line["rests"] = m_result.rests;
    line["simulatedSeconds"] = m_result.simulatedSeconds;
    line["wallSeconds"] = m_result.wallSeconds;
    return line.dump();
}

void AutoPlay::OnPopup()
{
    // The OK button shows itself a little after the popup.
    if (!TapWhenReady("BtnBackToIngame", 3)) Fail("a popup offers no OK button");
}

bool AutoPlay::OnEnd()
{
    // The values count up line by line; OK appears after the last one.
    if (!TapWhenReady("RestartGame", 15))
    {
        Fail("the end screen offers no OK button");
        return false;
    }
    const json lines = State().value("end", json::object()).value("lines", json::array());
    if (lines.size() < 3 || !lines[0].is_string() || !lines[1].is_string() || !lines[2].is_string())
    {
        Fail("the end screen showed no result");
        return false;
    }
    m_result.days = std::atoi(lines[0].get<std::string>().c_str());
    m_result.kills = std::atoi(lines[1].get<std::string>().c_str());
    m_result.deaths = std::atoi(lines[2].get<std::string>().c_str());
    if (Trace()) *Trace() << "autoplay: campaign won on day " << m_result.days << "\n";
    return true;
}

void AutoPlay::Reload()
{
    m_reloadPending = false;
    if (!Tap("BtnMenu") || !TapWhenReady("BtnLoadGame", 3) || !TapWhenReady("BtnLoadSaveGame_0", 3))
    {
        Fail("the autosave cannot be loaded");
        return;
    }
    // The lost fight is unsaved progress: the game asks before loading over it.
    if (IsTappable("BtnConfirm") && !Tap("BtnConfirm"))
    {
        Fail("the question before loading cannot be answered");
        return;
    }
    if (Trace()) *Trace() << "autoplay: loaded day " << State().value("day", 0) << "\n";
}

void AutoPlay::OnBattleView(const json& a_state)
{
    const json rest = a_state.value("rest", json::object());
    const std::string phase = a_state.value("battle", json::object()).value("phase", "");
    if (rest.value("active", false))
        OnRest(a_state);
    else if (phase == "formation")
        OnFormation(a_state);
    else if (phase == "fighting" || phase == "ending")
        WaitForBattleEnd();
    else
        Frames(2); // a battle or a rest has just ended; the turn takes over next frame
}

void AutoPlay::OnRest(const json& a_state)
{
    const json rest = a_state.value("rest", json::object());
    if (rest.value("picked", -1) != -1)
    {
        Frames(c_battlePollFrames); // the findings are on show; the screen closes itself
        return;
    }
    const std::vector<Soldier> alive = StateReader::AliveSoldiers(a_state);
    const int cap = RuleBook::SquadCap(StateReader::ClearedSectors(StateReader::ReadMap(a_state)));
    const bool wantRecruit = static_cast<int>(alive.size()) < cap;

    // Recruits count twice as much as loot while there is room for them.
    std::vector<double> value;
    for (const json& c : rest.value("captions", json::array()))
    {
        const std::vector<int> p = StateReader::Percentages(c.is_string() ? c.get<std::string>() : "");
        const double recruit = p.size() > 0 ? p[0] : 0, loot = p.size() > 1 ? p[1] : 0;
        value.push_back((wantRecruit ? 2 * recruit : 0) + loot + 1);
    }
    if (value.empty())
    {
        Fail("the rest screen shows no places");
        return;
    }
    const double best = *std::max_element(value.begin(), value.end());
    std::vector<int> near;
    for (size_t i = 0; i < value.size(); ++i)
        if (value[i] >= best * c_nearlyBest) near.push_back(static_cast<int>(i));
    const int pick = near[Vary() % near.size()];
    // The place buttons glide in first.
    if (!TapWhenReady("rest_btn_" + std::to_string(pick), 3))
    {
        Fail("the rest screen offers no place to search");
        return;
    }
    ++m_result.rests;
    if (Trace()) *Trace() << "autoplay: searched place " << pick << " of value " << value[pick] << "\n";
    Frames(c_searchFrames);
}

void AutoPlay::OnFormation(const json& a_state)
{
    // The line preset first: every battle's plan then starts from rows with the last soldier at
    // the foot of its rank, whatever formation the last fight left behind.
    if (Tap("BtnFormationLine"))
    {
        Frames(c_presetFrames);
        ArrangeFormation(State());
    }
    else
        ArrangeFormation(a_state);
    if (!Tap("BtnBeginBattle"))
    {
        Fail("the battle cannot be begun");
        return;
    }
    WaitForBattleEnd();
}

void AutoPlay::WaitForBattleEnd()
{
    const double until = Now() + c_maxBattleSeconds;
    for (;;)
    {
        Frames(c_battlePollFrames);
        const json battle = State().value("battle", json::object());
        if (battle.value("phase", "") == "idle")
        {
            const bool won = battle.value("won", false);
            (won ? m_result.battlesWon : m_result.battlesLost) += 1;
            if (Trace()) *Trace() << "autoplay: battle " << (won ? "won" : "lost") << "\n";
            // The last fight lost: as the game itself suggests, load the day before and try again.
            if (!won && m_lastPlan.finalFight && m_savedDay == m_lastPlanDay - 1 &&
                m_finalTries < c_maxFinalTries)
            {
                ++m_finalTries;
                m_reloadPending = true;
            }
            return;
        }
        if (Now() > until)
        {
            Fail("a battle did not end");
            return;
        }
    }
}

// --- The day on the map ----------------------------------------------------------------------
void AutoPlay::OnMap(const json& a_state)
{
    const json s = Equip(a_state);
    const DayPlan plan = PlanDay(s);
    if (plan.sector < 0) return;

    Command("tapsector " + std::to_string(plan.sector));
    if (State().value("selectedSector", -1) != plan.sector || !Tap("BtnBattleTravel"))
    {
        Frames(c_pollFrames); // the squad is still on the march: the map takes no taps yet
        return;
    }
    m_lastPlan = plan;
    m_lastPlanDay = s.value("day", 0) + 1;
    // Waiting lowers the bar only while nothing better can come of it.
    m_idleRests = plan.attack ? 0 : m_idleRests + (plan.idleRest ? 1 : 0);
    // A march saves the game at once and a rest once its screen has closed; a battle never does.
    if (!plan.attack || plan.march) m_savedDay = m_lastPlanDay;
    if (plan.march) Frames(c_marchFrames); // a march blocks the map for a second
}

AutoPlay::DayPlan AutoPlay::PlanDay(const json& a_state)
{
    const std::vector<Soldier> alive = StateReader::AliveSoldiers(a_state);
    const std::vector<Sector> map = StateReader::ReadMap(a_state);
    const int player = a_state.value("playerSector", -1);
    const int count = static_cast<int>(map.size());
    if (player < 0 || player >= count || alive.empty())
    {
        Fail("the map shows no squad");
        return {};
    }
    auto at = [&](int a_sector) -> const Sector& { return map[static_cast<size_t>(a_sector)]; };

    // Days of walking over free land to every sector, and the way there.
    std::vector<int> dist(static_cast<size_t>(count), -1), from(static_cast<size_t>(count), -1);
    std::queue<int> open;
    dist[static_cast<size_t>(player)] = 0;
    open.push(player);
    while (!open.empty())
    {
        const int c = open.front();
        open.pop();
        for (int n : StateReader::Neighbours(c, count))
        {
            if (!at(n).passable || at(n).force != 0 || dist[static_cast<size_t>(n)] >= 0) continue;
            dist[static_cast<size_t>(n)] = dist[static_cast<size_t>(c)] + 1;
            from[static_cast<size_t>(n)] = c;
            open.push(n);
        }
    }
    auto firstStep = [&](int a_to)
    {
        int step = a_to;
        while (from[static_cast<size_t>(step)] != player && from[static_cast<size_t>(step)] >= 0)
            step = from[static_cast<size_t>(step)];
        return step;
    };

    // Every enemy sector next to free land, with the odds on arrival (a march heals a little).
    struct Target
    {
        int sector = -1, entry = -1, days = 0;
        double odds = 0, score = 0;
    };
    std::vector<Target> targets;
    int enemySectors = 0;
    for (int e = 0; e < count; ++e)
    {
        if (!at(e).passable || at(e).force == 0) continue;
        ++enemySectors;
        int entry = -1;
        for (int n : StateReader::Neighbours(e, count))
            if (dist[static_cast<size_t>(n)] >= 0 &&
                (entry < 0 || dist[static_cast<size_t>(n)] < dist[static_cast<size_t>(entry)]))
                entry = n;
        if (entry < 0) continue;
        Target t{e, entry, dist[static_cast<size_t>(entry)], 0, 0};
        RuleBook::Strength squad;
        for (const Soldier& a : alive)
            squad.Add(a.Def(), std::min(100, a.hp + c_marchHeal * (t.days + 1)));
        t.odds = squad.Value() / std::max(1.0, RuleBook::EnemyStrength(at(e).force).Value());
        t.score = t.odds / (1 + c_distancePenalty * t.days);
        targets.push_back(t);
    }

    double hpSum = 0;
    int weakest = 100;
    for (const Soldier& a : alive)
    {
        hpSum += a.hp;
        weakest = std::min(weakest, a.hp);
    }
    const double averageHp = hpSum / static_cast<double>(alive.size());
    const int cap = RuleBook::SquadCap(StateReader::ClearedSectors(map));
    const bool canRecruit = static_cast<int>(alive.size()) < cap;
    const bool hurt = averageHp < c_restBelowAverageHp || weakest < c_restBelowLowestHp;
    double bar = std::max(c_lowestOdds, c_attackOdds - c_oddsDropPerIdleRest * m_idleRests);
    if (!canRecruit && averageHp >= c_fitAverageHp)
        bar = std::min(bar,
                       enemySectors == 1 && m_finalTries < c_maxFinalTries ? c_finalOdds : c_fullSquadOdds);

    // The nearest target the squad can take, the best odds among equals; without one, the best
    // odds anywhere (to see how far off they are).
    auto preference = [&](int a_sector) { return Mix(m_seed ^ static_cast<uint32_t>(a_sector + 1)); };
    auto better = [&](const Target& a_t, const Target& a_best, bool a_nearestFirst)
    {
        if (a_best.sector < 0) return true;
        if (a_nearestFirst && a_t.days != a_best.days) return a_t.days < a_best.days;
        if (a_t.score > a_best.score * (1 + c_sameScore)) return true;
        return a_t.score > a_best.score * (1 - c_sameScore) &&
               preference(a_t.sector) > preference(a_best.sector);
    };
    Target best;
    for (const Target& t : targets)
        if (t.odds >= bar && better(t, best, true)) best = t;
    if (best.sector < 0)
        for (const Target& t : targets)
            if (better(t, best, false)) best = t;

    auto restValue = [&](int a_sector)
    { return (canRecruit ? 2.0 * at(a_sector).recruit : 0.0) + at(a_sector).loot; };
    // A sector nobody has searched yet is worth a day before moving on.
    const bool freshHere = canRecruit && at(player).recruit >= c_freshRecruit;

    DayPlan plan;
    plan.sector = player;
    plan.odds = best.odds;
    plan.attack = best.sector >= 0 && best.odds >= bar && ((!hurt && !freshHere) || best.odds >= c_easyOdds);
    if (plan.attack)
    {
        plan.march = best.days != 0;
        plan.sector = plan.march ? firstStep(best.entry) : best.sector;
        plan.finalFight = !plan.march && enemySectors == 1;
    }
    else if (averageHp >= c_walkAboveAverageHp)
    {
        // Rest where the chances are best: staying gets a rest every day, a walk none on the way.
        double gain = 0;
        int place = player;
        const double here = restValue(player);
        for (int r = 0; r < count; ++r)
        {
            const int d = dist[static_cast<size_t>(r)];
            if (d <= 0) continue;
            const double g = restValue(r) - here * (1 + d) - c_walkCost * d;
            if (g > gain)
            {
                gain = g;
                place = r;
            }
        }
        plan.march = place != player;
        if (plan.march) plan.sector = firstStep(place);
    }

    plan.idleRest = !plan.attack && !plan.march && !hurt && restValue(player) < c_usefulRest;

    if (Trace())
        *Trace() << "autoplay: day " << a_state.value("day", 0) << " at " << player << ": " << alive.size()
                 << "/" << cap << " soldiers, health " << averageHp << ", bar " << bar << ", best "
                 << best.sector << " at odds " << best.odds << " -> "
                 << (plan.attack  ? "attack"
                     : plan.march ? "walk"
                                  : "rest")
                 << " " << plan.sector << "\n";
    return plan;
}

json AutoPlay::Equip(json a_state)
{
    for (int type = 0; type < eMAX; ++type)
    {
        const auto t = static_cast<eItemType>(type);
        // The best spare item replaces the worst one worn, as long as it is better.
        for (int guard = 0; guard < 2 * GameLoop::c_maxAliveSoldiers; ++guard)
        {
            const std::vector<Soldier> alive = StateReader::AliveSoldiers(a_state);
            const Soldier* worst = nullptr;
            for (const Soldier& a : alive)
                if (!worst || RuleBook::ItemValue(t, a.item[t]) < RuleBook::ItemValue(t, worst->item[t]))
                    worst = &a;
            std::string ident;
            int sprite = -1;
            double bestValue = -1;
            for (const json& e : a_state.value("spareItems", json::array()))
                if (e.value("type", -1) == type && e.value("amount", 0) > 0 &&
                    RuleBook::ItemValue(t, e.value("spriteId", -1)) > bestValue)
                {
                    bestValue = RuleBook::ItemValue(t, e.value("spriteId", -1));
                    sprite = e.value("spriteId", -1);
                    ident = e.value("ident", "");
                }
            if (!worst || sprite < 0 || bestValue <= RuleBook::ItemValue(t, worst->item[t]) + 1e-3) break;
            const bool ok = EquipOne(worst->index, type, ident, sprite);
            a_state = State();
            if (!ok) break;
        }
    }
    return a_state;
}

bool AutoPlay::EquipOne(int a_soldier, int a_type, const std::string& a_ident, int a_spriteId)
{
    if (!Tap("soldierlist_" + std::to_string(a_soldier)) || !Tap(c_slotButtons[a_type])) return false;
    const json s = State();
    if (s.value("view", "") != "inventory") return false;
    // Opening the list put the worn item back among the spares, so the rows are counted afresh.
    const json items = s.value("spareItems", json::array());
    int row = -1;
    for (size_t i = 0; i < items.size() && row < 0; ++i)
        if (items[i].value("type", -1) == a_type && items[i].value("spriteId", -1) == a_spriteId &&
            items[i].value("ident", "") == a_ident)
            row = static_cast<int>(i);
    if (row < 0 || !Tap("itemlist_" + std::to_string(row)))
    {
        Tap("BtnBackToIngame"); // the soldier goes without; the next look puts the best one on
        return false;
    }
    return true;
}

int AutoPlay::ArrangeFormation(const json& a_state)
{
    using Figure = FormationPlanner::Figure;
    using Move = FormationPlanner::Move;
    const std::vector<Figure> figures =
        StateReader::SquadFigures(a_state, StateReader::AliveSoldiers(a_state));
    if (figures.size() < 2) return 0;
    FormationPlanner::Battlefield field;
    if (!StateReader::ReadBattlefield(m_engine.GetScene(), field))
    {
        Fail("the scene has no battlefield");
        return 0;
    }
    // Every seed's squad stands a little higher or lower: its fights, and so its campaign, differ.
    const float lean = static_cast<float>(static_cast<int>(m_seed % 9) - 4) * c_leanStep;
    const std::vector<Move> plan = FormationPlanner(field).Plan(figures, lean, m_finalTries);
    if (plan.empty())
    {
        if (Trace()) *Trace() << "autoplay: no formation found for " << figures.size() << " soldiers\n";
        return 0;
    }

    int drags = 0;
    for (const Move& m : plan)
    {
        ++drags;
        // A drag reports nothing unless it failed.
        if (!Command("drag soldierPlayer " + Number(m.x) + " " + Number(m.y + field.dragLift)).empty()) break;
    }
    if (Trace())
    {
        // The plan was worked out on the game's rules of who is reached first; check that it held.
        std::vector<Figure> planned = figures;
        for (const Move& m : plan)
        {
            planned[static_cast<size_t>(m.soldier)].x = m.x;
            planned[static_cast<size_t>(m.soldier)].y = m.y;
        }
        size_t i = 0;
        bool held = true;
        for (const json& f : State().value("battle", json::object()).value("fighters", json::array()))
            if (f.value("left", false) && i < planned.size())
            {
                held = held && std::fabs(f.value("x", 0.0f) - planned[i].x) < 0.01f &&
                       std::fabs(f.value("y", 0.0f) - planned[i].y) < 0.01f;
                ++i;
            }
        *Trace() << "autoplay: formation of " << figures.size() << " in " << drags << " drags"
                 << (held ? "" : ", NOT as planned") << "\n";
    }
    return drags;
}
