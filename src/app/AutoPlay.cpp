#include "app/AutoPlay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <locale>
#include <queue>

#include "app/ScriptRunner.h"
#include "app/StateReport.h"
#include "data/ItemDef.h"
#include "data/Items.h"
#include "data/SoldierDef.h"
#include "data/Soldiers.h"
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
constexpr double c_rangedBonus = 1.3;       // a bow or sling shoots from behind: worth more per hit
constexpr double c_nearlyBest = 0.92;       // rest places this close to the best one count as equal
constexpr int c_freshRecruit = 35;          // a recruit chance worth a rest before moving on
constexpr double c_usefulRest = 60;         // the rest value (2 x recruit + loot chance) of a helpful rest
constexpr double c_walkCost = 10;           // rest value a walk must bring per day on the way
constexpr int c_maxAliveSoldiers = 24;
constexpr int c_recruitsAboveCleared = 4; // recruits join while alive < cleared sectors + this
constexpr int c_marchHeal = 10;           // health a march or an attack day gives

// --- Pacing ----------------------------------------------------------------------------------
constexpr int c_pollFrames = 6;            // frames between two tries while waiting for a button
constexpr int c_marchFrames = 61;          // the map is blocked for a second after a march
constexpr int c_searchFrames = 240;        // a rest's dice roll and findings before it closes
constexpr int c_battlePollFrames = 60;     // frames between two looks at a running battle
constexpr int c_presetFrames = 20;         // the soldiers glide to a preset's places
constexpr double c_maxBattleSeconds = 900; // a battle that runs longer counts as stuck
constexpr int c_maxStepsPerDay = 400;

// --- The battlefield as the battle screen builds it ------------------------------------------
// The formation area (soldiers are clamped into it), a soldier's collider (centred above the
// feet) and how far below the pointer a dragged soldier stands.
constexpr float c_formMinX = 175.6f, c_formMaxX = 177.4f;
constexpr float c_formMinY = -3.2f, c_formMaxY = -0.6f;
constexpr float c_boxHalfWidth = 0.45f;
constexpr float c_boxCentreY = 0.75f;
constexpr float c_dragLift = 0.25f;
// A stack is this tall, so that its foot hides every soldier in it.
constexpr float c_stackBand = 0.12f;
constexpr float c_minStackStep = 0.002f;
// A group stands this close, level with the middle of the enemy's side: the enemies reach it one
// after another and everyone in it strikes the same one.
constexpr float c_groupStep = 0.03f;
constexpr float c_groupCentreY = -1.9f;
constexpr float c_leanStep = 0.02f;

constexpr const char* c_slotButtons[eMAX] = {"BtnWeapon", "BtnShield", "BtnHelmet"};

// --- The rule book: what the catalogues say about items and enemies ---------------------------
float WeaponDps(int a_id)
{
    const std::shared_ptr<ItemDef> d = Items::GetItemDef(eWeapon, a_id);
    return d && d->damageInterval > 0 ? d->damage / d->damageInterval : 0.0f;
}

bool IsRanged(int a_weaponId)
{
    const std::shared_ptr<ItemDef> d = Items::GetItemDef(eWeapon, a_weaponId);
    return d && d->projectileSpriteId >= 0;
}

float Armour(eItemType a_type, int a_id)
{
    if (a_id < 0) return 0;
    const std::shared_ptr<ItemDef> d = Items::GetItemDef(a_type, a_id);
    return d ? d->armor : 0.0f;
}

double ItemValue(eItemType a_type, int a_id)
{
    if (a_type == eWeapon) return WeaponDps(a_id) * (IsRanged(a_id) ? c_rangedBonus : 1.0);
    return Armour(a_type, a_id);
}

// A side's total health (armour included) and damage per second.
struct Strength
{
    double hp = 0;
    double dps = 0;
    void Add(const SoldierDef& a_def, double a_hp)
    {
        hp += a_hp + Armour(eHelmet, a_def.m_helmetId) + Armour(eShield, a_def.m_shieldId);
        dps += WeaponDps(a_def.m_weaponId);
    }
    double Value() const { return hp * dps; }
};

// The expected enemy of a sector of force a_force: each enemy is one of three table rows around
// the force, every ninth one the end boss.
Strength EnemyStrength(int a_force)
{
    static const std::shared_ptr<SoldierDef> c_boss = Soldiers::GetEndBossDef();
    Strength s;
    for (int i = 0; i < a_force; ++i)
    {
        if (i == 8 || i == 16)
        {
            s.Add(*c_boss, c_boss->m_hp);
            continue;
        }
        Strength one;
        for (int r = -1; r <= 1; ++r)
        {
            const std::shared_ptr<SoldierDef> e = Soldiers::GetEnemyDef(a_force + r);
            one.Add(*e, e->m_hp);
        }
        s.hp += one.hp / 3;
        s.dps += one.dps / 3;
    }
    return s;
}

// --- Reading the state -----------------------------------------------------------------------
struct Soldier
{
    int index = 0;
    std::string name;
    int hp = 0;
    int item[eMAX] = {-1, -1, -1};
    SoldierDef Def() const { return SoldierDef(name, 0, 0, item[eWeapon], item[eShield], item[eHelmet]); }
};

std::vector<Soldier> AliveSoldiers(const json& a_state)
{
    std::vector<Soldier> out;
    const json& list = a_state.value("soldiers", json::array());
    for (size_t i = 0; i < list.size(); ++i)
    {
        const json& s = list[i];
        if (s.value("hp", 0) < 1) continue;
        Soldier o;
        o.index = static_cast<int>(i);
        o.name = s.value("name", "");
        o.hp = s.value("hp", 0);
        o.item[eWeapon] = s.value("weapon", -1);
        o.item[eShield] = s.value("shield", -1);
        o.item[eHelmet] = s.value("helmet", -1);
        out.push_back(o);
    }
    return out;
}

struct Sector
{
    bool passable = false;
    int force = 0;
    int recruit = 0;
    int loot = 0;
};

std::vector<Sector> ReadMap(const json& a_state)
{
    std::vector<Sector> out;
    for (const json& m : a_state.value("map", json::array()))
        out.push_back({m.value("passable", false), m.value("enemyForce", 0), m.value("recruitChance", 0),
                       m.value("lootChance", 0)});
    return out;
}

// The map's neighbours: up, down, and left and right within a row.
std::vector<int> Neighbours(int a_sector, int a_count)
{
    std::vector<int> out;
    for (int n : {a_sector - 8, a_sector + 8})
        if (n >= 0 && n < a_count) out.push_back(n);
    if (a_sector % 8 != 0) out.push_back(a_sector - 1);
    if (a_sector % 8 != 7 && a_sector + 1 < a_count) out.push_back(a_sector + 1);
    return out;
}

int ClearedSectors(const std::vector<Sector>& a_map)
{
    int n = -1; // the squad's own does not count, as the game counts it
    for (const Sector& s : a_map)
        n += s.passable && s.force == 0 ? 1 : 0;
    return std::max(n, 0);
}

// The two percentages of a rest button's caption: recruit first, loot second.
std::vector<int> Percentages(const std::string& a_caption)
{
    std::vector<int> out;
    for (size_t at = a_caption.find('%'); at != std::string::npos; at = a_caption.find('%', at + 1))
    {
        size_t b = at;
        while (b > 0 && a_caption[b - 1] >= '0' && a_caption[b - 1] <= '9')
            --b;
        if (b < at) out.push_back(std::atoi(a_caption.substr(b, at - b).c_str()));
    }
    return out;
}

std::string Number(double a_value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(9) << a_value;
    return out.str();
}

// --- Formation -------------------------------------------------------------------------------
// The drag command takes the first soldier (in battle order) whose middle the pointer reaches
// before any other figure, and a figure stands in front of those standing higher up. So a soldier
// can be moved only while every soldier before it is hidden. The plan: hide everyone in a stack
// over the last soldier (restacked elsewhere first when that spot is in the way), in the order they
// are to leave it, then take them off one by one into two tight groups, the melee fighters in
// front and the ranged ones behind. A group's first soldier stays in view, so each group is begun
// only when the soldiers still to move all come before it in battle order.
struct Figure
{
    float x = 0, y = 0;
    bool ranged = false;
};

struct Move
{
    int soldier = 0;
    float x = 0, y = 0;
};

// Where the two groups stand: index 0 the melee fighters, 1 the ranged ones; the first soldier
// of a group at (x, y), the next ones each a step higher up.
struct Layout
{
    float x[2] = {0, 0};
    float y[2] = {0, 0};
    float step[2] = {0, 0};
};

bool Hides(const Figure& a_front, const Figure& a_back)
{
    return std::fabs(a_front.x - a_back.x) <= c_boxHalfWidth && a_front.y < a_back.y &&
           a_front.y >= a_back.y - c_boxCentreY;
}

int FirstReachable(const std::vector<Figure>& a_figures)
{
    for (size_t i = 0; i < a_figures.size(); ++i)
    {
        bool hidden = false;
        for (size_t j = 0; j < a_figures.size() && !hidden; ++j)
            hidden = j != i && Hides(a_figures[j], a_figures[i]);
        if (!hidden) return static_cast<int>(i);
    }
    return -1;
}

// Simulates the plan for a_layout, the stack over the last soldier where it stands (a_direct) or
// restacked at (a_stackX, a_stackY); true with the moves when every soldier reaches its group.
bool PlanFormation(std::vector<Figure> a_figures, const Layout& a_layout, bool a_direct, float a_stackX,
                   float a_stackY, std::vector<Move>& a_moves)
{
    const int n = static_cast<int>(a_figures.size());
    const int base = n - 1;
    const bool baseRanged = a_figures[base].ranged;
    int other = -1; // the last soldier of the other kind: the first of the second group
    for (int i = 0; i < n; ++i)
        if (a_figures[i].ranged != baseRanged) other = i;

    // The order of leaving the stack; rank 0 is the base at the stack's foot.
    std::vector<int> rank(static_cast<size_t>(n), 0);
    int r = 1;
    for (int i = n - 2; i > other; --i)
        rank[static_cast<size_t>(i)] = r++;
    if (other >= 0) rank[static_cast<size_t>(other)] = r++;
    for (int i = other - 1; i >= 0; --i)
        rank[static_cast<size_t>(i)] = r++;

    const float gatherX = a_figures[base].x, gatherY = a_figures[base].y;
    const float stackX = a_direct ? gatherX : a_stackX;
    const float stackY = a_direct ? gatherY : a_stackY;
    const float spread = static_cast<float>(std::max(1, n - 1));
    const float gatherStep = std::min(c_stackBand, c_formMaxY - gatherY) / spread;
    const float stackStep = std::min(c_stackBand, c_formMaxY - stackY) / spread;
    if (stackStep < c_minStackStep || (!a_direct && gatherStep < c_minStackStep)) return false;

    enum class Phase
    {
        eGather,
        eStack,
        eGroups
    };
    Phase phase = a_direct ? Phase::eStack : Phase::eGather;
    int gathered = 0, placed = 0;
    int filled[2] = {0, 0};
    std::vector<bool> done(static_cast<size_t>(n), false);
    a_moves.clear();
    for (int guard = 0; guard < 4 * n + 4; ++guard)
    {
        const int p = FirstReachable(a_figures);
        if (p < 0) return false;
        Move m{p, 0, 0};
        if (phase == Phase::eGather)
        {
            if (p != base)
                m = {p, gatherX, gatherY + gatherStep * static_cast<float>(++gathered)};
            else
            {
                m = {p, stackX, stackY};
                phase = Phase::eStack;
            }
        }
        else if (phase == Phase::eStack && p != base)
            m = {p, stackX, stackY + stackStep * static_cast<float>(rank[static_cast<size_t>(p)])};
        else
        {
            phase = Phase::eGroups;
            if (done[static_cast<size_t>(p)]) return false;
            const int k = a_figures[p].ranged ? 1 : 0;
            m = {p, a_layout.x[k], a_layout.y[k] + a_layout.step[k] * static_cast<float>(filled[k]++)};
            done[static_cast<size_t>(p)] = true;
            ++placed;
        }
        a_figures[p].x = m.x;
        a_figures[p].y = m.y;
        a_moves.push_back(m);
        if (placed == n) return true;
    }
    return false;
}

// Layouts in order of preference: the melee group as far forward as it can, the ranged one at
// the back, both level with the middle of the enemy's side (a_lean up or down), then moved further.
std::vector<Layout> Layouts(const std::vector<Figure>& a_figures, float a_lean, int a_variant)
{
    // Another try at the same battle stands the groups a little differently.
    constexpr float c_variantSteps[] = {1.0f, 0.4f, 1.7f};
    constexpr float c_variantShifts[] = {0.0f, -0.4f, 0.4f, -0.8f, 0.8f};
    const float groupStep = c_groupStep * c_variantSteps[a_variant % 3];
    const float centreY = c_groupCentreY + a_lean + c_variantShifts[(a_variant / 3) % 5];
    int count[2] = {0, 0};
    for (const Figure& f : a_figures)
        ++count[f.ranged ? 1 : 0];
    std::vector<Layout> out;
    for (float shift : {0.0f, -0.7f, 0.7f, -1.1f, 1.1f})
        for (float meleeX : {c_formMaxX, c_formMaxX - 0.4f, c_formMaxX - 0.8f})
            for (float rangedX : {c_formMinX, c_formMinX + 0.4f})
            {
                if (count[0] > 0 && count[1] > 0 && meleeX - rangedX < 2 * c_boxHalfWidth + 0.02f) continue;
                Layout l;
                l.x[0] = meleeX;
                l.x[1] = rangedX;
                for (int k = 0; k < 2; ++k)
                {
                    const float gaps = static_cast<float>(std::max(1, count[k] - 1));
                    l.step[k] = std::min(groupStep, (c_formMaxY - c_formMinY) / gaps);
                    const float height = l.step[k] * gaps;
                    l.y[k] = std::clamp(centreY + shift - height / 2, c_formMinY, c_formMaxY - height);
                }
                out.push_back(l);
            }
    return out;
}

std::vector<Move> FindFormationPlan(const std::vector<Figure>& a_figures, float a_lean, int a_variant)
{
    std::vector<Move> moves;
    const std::vector<Layout> layouts = Layouts(a_figures, a_lean, a_variant);
    for (const Layout& l : layouts)
        if (PlanFormation(a_figures, l, true, 0, 0, moves)) return moves;
    // The last soldier stands in the way: restack somewhere else first.
    const Layout& l = layouts.front();
    for (float x : {(c_formMinX + c_formMaxX) / 2, c_formMinX + 0.45f, c_formMaxX - 0.45f})
        for (float y = c_formMinY; y + c_stackBand <= c_formMaxY + 1e-4f; y += 0.3f)
            if (PlanFormation(a_figures, l, false, x, y, moves)) return moves;
    return {};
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

AutoPlay::AutoPlay(Engine& a_engine, int a_seed)
    : m_engine(a_engine), m_runner(std::make_unique<ScriptRunner>(a_engine, m_sink)),
      m_seed(Mix(static_cast<uint32_t>(a_seed)))
{
}

AutoPlay::~AutoPlay() = default;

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
    m_runner->Execute(a_line);
    std::vector<json> out;
    std::istringstream lines(m_sink.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) out.push_back(json::parse(line, nullptr, false));
    m_sink.str("");
    m_sink.clear();
    return out;
}

// The reports of `state` and `names` as objects, without printing and parsing them.
json AutoPlay::State()
{
    return m_runner->TakeState();
}

bool AutoPlay::IsTappable(const std::string& a_name)
{
    for (const json& n : StateReport::Names(m_engine.GetScene()).value("names", json::array()))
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
    const std::vector<Soldier> alive = AliveSoldiers(a_state);
    const int cap = std::min(c_maxAliveSoldiers, ClearedSectors(ReadMap(a_state)) + c_recruitsAboveCleared);
    const bool wantRecruit = static_cast<int>(alive.size()) < cap;

    // Recruits count twice as much as loot while there is room for them.
    std::vector<double> value;
    for (const json& c : rest.value("captions", json::array()))
    {
        const std::vector<int> p = Percentages(c.is_string() ? c.get<std::string>() : "");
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
    const std::vector<Soldier> alive = AliveSoldiers(a_state);
    const std::vector<Sector> map = ReadMap(a_state);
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
        for (int n : Neighbours(c, count))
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
        for (int n : Neighbours(e, count))
            if (dist[static_cast<size_t>(n)] >= 0 &&
                (entry < 0 || dist[static_cast<size_t>(n)] < dist[static_cast<size_t>(entry)]))
                entry = n;
        if (entry < 0) continue;
        Target t{e, entry, dist[static_cast<size_t>(entry)], 0, 0};
        Strength squad;
        for (const Soldier& a : alive)
            squad.Add(a.Def(), std::min(100, a.hp + c_marchHeal * (t.days + 1)));
        t.odds = squad.Value() / std::max(1.0, EnemyStrength(at(e).force).Value());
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
    const int cap = std::min(c_maxAliveSoldiers, ClearedSectors(map) + c_recruitsAboveCleared);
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
        for (int guard = 0; guard < 2 * c_maxAliveSoldiers; ++guard)
        {
            const std::vector<Soldier> alive = AliveSoldiers(a_state);
            const Soldier* worst = nullptr;
            for (const Soldier& a : alive)
                if (!worst || ItemValue(t, a.item[t]) < ItemValue(t, worst->item[t])) worst = &a;
            std::string ident;
            int sprite = -1;
            double bestValue = -1;
            for (const json& e : a_state.value("spareItems", json::array()))
                if (e.value("type", -1) == type && e.value("amount", 0) > 0 &&
                    ItemValue(t, e.value("spriteId", -1)) > bestValue)
                {
                    bestValue = ItemValue(t, e.value("spriteId", -1));
                    sprite = e.value("spriteId", -1);
                    ident = e.value("ident", "");
                }
            if (!worst || sprite < 0 || bestValue <= ItemValue(t, worst->item[t]) + 1e-3) break;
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
    // The left fighters stand in roster order, the living ones only.
    std::vector<Figure> figures;
    const std::vector<Soldier> alive = AliveSoldiers(a_state);
    size_t next = 0;
    for (const json& f : a_state.value("battle", json::object()).value("fighters", json::array()))
    {
        if (!f.value("left", false)) continue;
        Figure fig;
        fig.x = f.value("x", 0.0f);
        fig.y = f.value("y", 0.0f);
        const std::string name = f.value("name", "");
        while (next < alive.size() && alive[next].name != name)
            ++next;
        fig.ranged = next < alive.size() && IsRanged(alive[next].item[eWeapon]);
        figures.push_back(fig);
    }
    if (figures.size() < 2) return 0;
    // Every seed's squad stands a little higher or lower: its fights, and so its campaign, differ.
    const float lean = static_cast<float>(static_cast<int>(m_seed % 9) - 4) * c_leanStep;
    const std::vector<Move> plan = FindFormationPlan(figures, lean, m_finalTries);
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
        if (!Command("drag soldierPlayer " + Number(m.x) + " " + Number(m.y + c_dragLift)).empty()) break;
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
