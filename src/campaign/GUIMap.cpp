/*
 * Keeps the campaign map, a grid of eight by eight sectors stored row by row, so that index =
 * column + 8 * row. InitMap installs a table, SetPlayerSector moves the squad, and both lead to
 * UpdateAvailableSectors, which redraws markers and fog, and SelectSector, which rebuilds the text
 * and the action button. Clicks only change the selection; the turn logic acts on it through
 * TravelOrRest. The enemy's reconquest and the chance rules edit the same shared squares, so a
 * change of force needs a redraw to become visible.
 */
#include "campaign/GUIMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "presentation/AudioBox.h"
#include "presentation/GUI3dMaster.h"

namespace
{
// The map a new campaign starts from: enemy force, recruit chance, loot chance; x = impassable.
struct NewSector
{
    bool passable;
    int force, recruit, loot;
};
constexpr NewSector X{false, 0, 0, 0};
// Shorthand for a passable sector, which keeps the table below readable as a map.
constexpr NewSector S(int a_force, int a_recruit, int a_loot)
{
    return {true, a_force, a_recruit, a_loot};
}

// clang-format off
constexpr NewSector c_newMap[GUIMap::c_sectorCount] = {
    X,              X,              X,              S(18, 73, 75),  S(21, 80, 100), S(17, 71, 70),  X,              X,
    X,              X,              X,              S(13, 60, 60),  S(16, 65, 75),  S(14, 67, 55),  X,              X,
    X,              X,              S(11, 47, 65),  S(9, 39, 75),   S(8, 67, 20),   S(10, 41, 70),  S(12, 61, 90),  X,
    X,              X,              S(7, 37, 30),   S(6, 66, 20),   S(7, 60, 30),   S(9, 42, 50),   S(11, 51, 90),  X,
    X,              S(8, 51, 90),   S(5, 31, 25),   S(7, 52, 80),   S(4, 40, 25),   S(7, 61, 75),   S(6, 39, 20),   X,
    X,              S(4, 31, 35),   S(5, 41, 65),   S(4, 40, 30),   S(4, 42, 15),   S(7, 32, 40),   S(6, 28, 25),   S(3, 31, 20),
    S(2, 39, 80),   S(3, 38, 75),   S(1, 21, 25),   S(5, 40, 25),   S(3, 44, 20),   S(9, 43, 90),   S(4, 27, 45),   S(6, 41, 90),
    S(0, 0, 0),     S(1, 100, 100), S(2, 24, 50),   S(4, 51, 60),   S(1, 42, 10),   S(2, 38, 25),   S(3, 33, 65),   S(2, 24, 25),
};
// clang-format on

// A reconquered sector gets a force of c_conquestForceMin to c_conquestForceEnd - 1, less its row.
constexpr int c_conquestForceMin = 9;
constexpr int c_conquestForceEnd = 11;

// Worked out at compile time from the table and the largest reconquest roll, 10. The table's 21 is
// the larger, so raising any entry above it stops the build until c_maxEnemyForce follows.
constexpr int StrongestForce()
{
    int strongest = c_conquestForceEnd - 1;
    for (const NewSector& s : c_newMap)
        strongest = s.force > strongest ? s.force : strongest;
    return strongest;
}
static_assert(StrongestForce() == GUIMap::c_maxEnemyForce,
              "GUIMap: c_maxEnemyForce must follow the map table");

constexpr int c_conquerGiveUp = 500;    // examined sectors before the enemy gives up
constexpr int c_chanceRecoveryCap = 32; // chances at or below this recover by 0 or 1 a day
// Unused markers are parked here instead of being switched off, so placing one again takes only a
// new position.
const Vec3 c_outOfView{0, 1000, 0};
} // namespace

// Makes new squares on each call, so what one campaign does to its sectors never reaches the next
// one.
std::shared_ptr<MapTable> GUIMap::CreateNewMapTable()
{
    auto table = std::make_shared<MapTable>();
    table->reserve(c_sectorCount);
    for (const NewSector& s : c_newMap)
        table->push_back(std::make_shared<MapSquare>(s.passable, s.force, s.recruit, s.loot));
    return table;
}

void GUIMap::Start()
{
    Scene& scene = GetScene();
    m_guiMaster = scene.FindComponentHandle<GUI3dMaster>();
    m_audioBox = scene.FindComponentHandle<AudioBox>();
    m_gameLoop = scene.FindComponentHandle<GameLoop>();
    // Width and height of one cell, an eighth of the map's extent. Positions and click tests
    // depend on them, and LateUpdate ignores clicks while either is 0.
    m_xEigth = (m_upRightCorner.x - m_bottomLeftCorner.x) * 0.125f;
    m_yEigth = (m_upRightCorner.y - m_bottomLeftCorner.y) * 0.125f;
}

void GUIMap::PlaySound(const char* a_clip, float a_volume)
{
    if (AudioBox* box = m_audioBox.Get()) box->Play(a_clip, a_volume);
}

// Null for a missing table and for an index off either end, so callers may pass a selection that
// was never checked.
MapSquareRef GUIMap::GetSector(int a_index) const
{
    if (!m_squares || a_index < 0 || a_index >= static_cast<int>(m_squares->size())) return nullptr;
    return (*m_squares)[a_index];
}

bool GUIMap::IsUsableSector(int a_sector) const
{
    MapSquareRef s = GetSector(a_sector);
    return s && s->m_passable;
}

// The side steps need a guard because indices run on from row to row: 15 ends row 1 and 16 begins
// row 2, so they differ by 1 without touching. Steps up and down need none, and diagonal sectors
// are not neighbours.
bool GUIMap::IsNeighbour(int a_sector, int a_player)
{
    return a_sector == a_player + 8 || a_sector == a_player - 8 ||
           (a_sector == a_player + 1 && a_sector % 8 != 0) || (a_sector == a_player - 1 && a_player % 8 != 0);
}

// The cell's lower left corner shifted by the selector's offset; selector, markers and fog share
// it and so line up.
Vec3 GUIMap::GetCellAnchor(int a_column, int a_row) const
{
    return (m_bottomLeftCorner + m_selectorOffset) +
           Vec3(static_cast<float>(a_column) * m_xEigth, static_cast<float>(a_row) * m_yEigth, 0);
}

// The true middle without the selector's offset: index 56 is column 0, row 7, and lies 0.5 cells
// right of and 7.5 cells above the corner.
Vec3 GUIMap::GetCellCentre(int a_index) const
{
    const float col = static_cast<float>(a_index % 8) + 0.5f, row = static_cast<float>(a_index / 8) + 0.5f;
    return {m_bottomLeftCorner.x + col * m_xEigth, m_bottomLeftCorner.y + row * m_yEigth,
            m_bottomLeftCorner.z};
}

void GUIMap::InitMap(std::shared_ptr<MapTable> a_squares, int a_playerSector)
{
    if (a_squares)
    {
        // The table is taken over, not copied, so whoever else holds it sees the campaign's
        // changes.
        m_squares = std::move(a_squares);
        SetPlayerSector(a_playerSector);
        SelectSector(a_playerSector % 8, a_playerSector / 8);
        return;
    }
    m_squares = CreateNewMapTable();
    SetPlayerSector(a_playerSector);
    // A new campaign opens with sector 57 selected, the weakly held neighbour of start sector 56,
    // so an attack is on offer at once.
    SelectSector(1, 7);
}

// Returns false and changes nothing if the sector does not exist or cannot be entered. Otherwise
// its enemy force becomes 0, which keeps the rule that the squad never shares a sector with
// enemies; the sector counts below rely on it.
bool GUIMap::SetPlayerSector(int a_sector)
{
    if (!IsUsableSector(a_sector)) return false;
    (*m_squares)[a_sector]->m_enemyForce = 0;
    m_playerSector = a_sector;
    // No sector has index -1, so this redraw also takes away the marker of an earlier reconquest.
    UpdateAvailableSectors(-1);
    SelectSector(m_playerSector % 8, m_playerSector / 8);
    return true;
}

bool GUIMap::TravelOrRest()
{
    // The old position must be kept before the move, since SetPlayerSector overwrites it; equal
    // positions mean a rest.
    const int old = m_playerSector;
    SetPlayerSector(m_selectedSector);
    return old == m_selectedSector;
}

// Selecting the same sector again rebuilds its texts from the current language and squad.
void GUIMap::UpdateSectorTexts()
{
    if (m_selectedSector >= 0 && m_selectedSector < c_sectorCount)
        SelectSector(m_selectedSector % 8, m_selectedSector / 8);
}

void GUIMap::UpdatePlayerSector()
{
    SelectSector(m_playerSector % 8, m_playerSector / 8);
}

// Besides moving the selector this closes the map's menu and shows the sector panel, so OnBtnMenu
// and a selection undo each other.
void GUIMap::SelectSector(int a_x, int a_y)
{
    m_selectedSector = a_x + a_y * 8;
    if (SceneObject* sel = m_selector.Get()) sel->SetPosition(GetCellAnchor(a_x, a_y));

    TextLabel* info = m_txtSectorInfo.Get();
    if (info) info->GetObject().SetActive(true);
    if (SceneObject* panel = m_guiSectorInfo.Get()) panel->SetActive(true);
    if (SceneObject* menu = m_guiMenu.Get()) menu->SetActive(false);

    MapSquareRef sector = GetSelectedSector();
    const bool reachable =
        m_selectedSector == m_playerSector || IsNeighbour(m_selectedSector, m_playerSector);
    const bool actionShown = sector && sector->m_passable && reachable;
    TextLabel* caption = m_txtSectorInfoButton.Get();
    // The caption's parent is hidden, which takes the whole button away and with it the way to act
    // on an unreachable sector.
    if (caption && caption->GetObject().GetParent()) caption->GetObject().GetParent()->SetActive(actionShown);
    if (SceneObject* wheel = m_busyWheel.Get()) wheel->SetActive(actionShown);

    auto setInfo = [&](const std::string& a_text)
    {
        if (info) info->m_text = a_text;
    };
    if (!sector) return; // a selection off the table shows nothing new
    if (!sector->m_passable) return setInfo(LNG::Get("SECTOR_IMPASSABLE"));
    // Only a held sector hides its figures behind this text; a freed one out of reach still shows
    // its chances, though no button.
    if (!reachable && sector->m_enemyForce != 0) return setInfo(LNG::Get("SECTOR_TOO_FAR"));

    GameLoop* loop = m_gameLoop.Get();
    std::string first;
    if (m_selectedSector == m_playerSector)
    {
        const int hurt = loop ? loop->GetHurtSoldierCount() : 0;
        first = hurt != 0 ? "<color=#FFFF66>" + LNG::Get("REST_TO_HEAL") + "</color>" : LNG::Get("MOVE_ON");
    }
    else
    {
        const int alive = loop ? loop->GetAliveSoldierCount() : 0;
        const int force = sector->m_enemyForce;
        // Odds at a glance: against a force of 4, eight or more living soldiers give green, four
        // to seven yellow and fewer than four red.
        const char* colour = alive >= 2 * force ? "66FF66" : (alive < force ? "FF6666" : "FFFF66");
        first = LNG::Get("ENEMIES") + ":\n<color=#" + colour + ">" + std::to_string(force) + "</color>";
    }
    setInfo(first + "\n" + LNG::Get("RECRUIT_CHANCE") + ":\n<color=#66FF66>" +
            std::to_string(sector->m_recruitChance) + " %</color>\n" + LNG::Get("LOOT_CHANCE") +
            ":\n<color=#66FF66>" + std::to_string(sector->m_lootChance) + " %</color>");

    if (caption)
    {
        if (sector->m_enemyForce < 1)
            caption->m_text = LNG::Get(m_selectedSector == m_playerSector ? "REST" : "TRAVEL");
        else
            caption->m_text = LNG::Get("ATTACK");
    }
}

// Redraws everything from the table: the markers are first moved out of view and the old fog
// destroyed, then each passable sector gets what fits it. a_conqSector is the sector just lost, or
// -1 for none.
void GUIMap::UpdateAvailableSectors(int a_conqSector)
{
    for (size_t i = 0; i < m_sectorEnemy.size(); ++i)
    {
        if (SceneObject* m = m_sectorEnemy[i].Get()) m->SetPosition(c_outOfView);
        if (i < m_sectorNeutral.size())
            if (SceneObject* m = m_sectorNeutral[i].Get()) m->SetPosition(c_outOfView);
        if (SceneObject* m = m_conqueredEnemySector.Get()) m->SetPosition(c_outOfView);
    }

    // Every child of the map object is fog of the previous redraw.
    Scene& scene = GetScene();
    SceneObject& self = GetObject();
    // Each pass removes the first child and the others move up. The destruction has to be
    // immediate, or the count would not fall and the loop would not end.
    while (self.GetChildCount() > 0)
        scene.DestroyImmediate(self.GetChild(0));
    if (!m_squares) return;

    // Markers are a fixed stock dealt out in sector order; a neighbour beyond the stock goes
    // without one.
    size_t nextNeutral = 0, nextEnemy = 0;
    for (int i = 0; i < static_cast<int>(m_squares->size()); ++i)
    {
        const MapSquare& s = *(*m_squares)[i];
        if (!s.m_passable) continue;
        const Vec3 anchor = GetCellAnchor(i % 8, i / 8);
        // Comes in addition to the branches below, so a sector just lost next to the squad shows
        // both this marker and an enemy one.
        if (i == a_conqSector)
            if (SceneObject* m = m_conqueredEnemySector.Get()) m->SetPosition(anchor);
        if (i == m_playerSector)
        {
            if (SceneObject* m = m_sectorPlayer.Get()) m->SetPosition(anchor);
        }
        else if (IsNeighbour(i, m_playerSector))
        {
            auto& list = s.m_enemyForce < 1 ? m_sectorNeutral : m_sectorEnemy;
            size_t& next = s.m_enemyForce < 1 ? nextNeutral : nextEnemy;
            if (next < list.size())
                if (SceneObject* m = list[next].Get()) m->SetPosition(anchor);
            ++next;
        }
        else if (s.m_enemyForce > 0)
        {
            if (const SceneObject* fogTemplate = m_fogTemplate.Get())
            {
                // Hung under the map object because the next redraw finds old fog only among its
                // children.
                SceneObject* fog = scene.Instantiate(*fogTemplate);
                fog->SetActive(true);
                fog->SetPosition(anchor);
                fog->SetParent(&self, true);
            }
        }
    }
}

// Halves both chances down to a floor: a loot chance of 75 goes to 37, 18 and then 10, since 9 is
// below the floor. A value already under the floor is lifted to it, so 0 becomes 10.
bool GUIMap::ConsumeSector(int a_sector)
{
    if (!IsUsableSector(a_sector)) return false;
    MapSquare& s = *(*m_squares)[a_sector];
    // Integer halving truncates toward zero, as the chance rule wants.
    s.m_lootChance = std::max(s.m_lootChance / 2, 10);
    s.m_recruitChance = std::max(s.m_recruitChance / 2, 15);
    return true;
}

// Lets freed sectors recover slowly, with a separate draw for each chance. A chance of 32 may
// still become 33 and then stays there, while sectors held by the enemy are left alone.
void GUIMap::RecoverSectorChances()
{
    if (!m_squares) return;
    for (const MapSquareRef& s : *m_squares)
    {
        if (!s->m_passable || s->m_enemyForce != 0) continue;
        if (s->m_recruitChance <= c_chanceRecoveryCap)
        {
            const int add = Random::Range(0, 2);
            s->m_recruitChance += add;
        }
        if (s->m_lootChance <= c_chanceRecoveryCap)
        {
            const int add = Random::Range(0, 2);
            s->m_lootChance += add;
        }
    }
}

// Starts at row 0 in one of the columns 1 to 6 and walks along that column to the first free
// sector without the squad, so low rows are retaken first. Past the last row it draws a new
// column. Returns -1 when nothing can be taken.
int GUIMap::EnemyConquerRandomSector()
{
    // The walk reaches any index up to c_sectorCount - 1, so a shorter table would be read past
    // its end.
    if (!m_squares || static_cast<int>(m_squares->size()) < c_sectorCount) return -1;
    int n = 0;
    int column = Random::Range(1, 7);
    int s = column;
    for (;;)
    {
        const MapSquare& sq = *(*m_squares)[s];
        // After c_conquerGiveUp steps any sector but the squad's own ends the search, which keeps
        // a map without free sectors from looping forever.
        const bool skipped =
            (n < c_conquerGiveUp && (!sq.m_passable || sq.m_enemyForce >= 1)) || s == m_playerSector;
        if (!skipped) break;
        s += 8;
        ++n;
        if (s >= c_sectorCount)
        {
            column = Random::Range(1, 7);
            s = column;
        }
    }
    MapSquare& target = *(*m_squares)[s];
    // A search that gave up may have stopped on an impassable or already held sector; this turns
    // it into a failure.
    if (!target.m_passable || target.m_enemyForce != 0) return -1;
    const int r = Random::Range(c_conquestForceMin, c_conquestForceEnd);
    // The draw is 9 or 10, so row 0 gets 9 or 10 enemies and row 7 gets 2 or 3. It never falls to
    // 0, which would leave the sector free.
    const int force = r - s / 8;
    target.m_enemyForce = force;
    // A retaken sector becomes worth more: a force of 7 adds 14 points to each chance, so 80
    // becomes 94 and 90 stops at 100.
    target.m_recruitChance = std::min(target.m_recruitChance + 2 * force, 100);
    target.m_lootChance = std::min(target.m_lootChance + 2 * force, 100);
    UpdateAvailableSectors(s);
    return s;
}

// Counts the squad's target too until SetPlayerSector clears it; GUIMainMenu::AfterBattle builds
// its test for the last sector on that.
int GUIMap::GetEnemySectorCount() const
{
    if (!m_squares) return 0;
    int n = 0;
    for (const MapSquareRef& s : *m_squares)
        n += (s->m_passable && s->m_enemyForce > 0) ? 1 : 0;
    return n;
}

int GUIMap::GetClearedSectorCount() const
{
    if (!m_squares || m_squares->empty()) return 0;
    // Starts at -1 to leave out the squad's own sector, which is always free.
    // GetPassableSectorCount does the same, so the two are equal once no enemy is left.
    int n = -1;
    for (const MapSquareRef& s : *m_squares)
        n += (s->m_passable && s->m_enemyForce == 0) ? 1 : 0;
    return n;
}

int GUIMap::GetPassableSectorCount() const
{
    if (!m_squares || m_squares->empty()) return 0;
    int n = -1;
    for (const MapSquareRef& s : *m_squares)
        n += s->m_passable ? 1 : 0;
    return n;
}

void GUIMap::LateUpdate()
{
    GUI3dMaster* master = m_guiMaster.Get();
    if (!master || m_blockInput) return;
    SceneObject* clicked = master->GetClickedButton();
    // Clicks are matched by object name, so the map object's name must not be shared with another
    // button.
    if (!clicked || clicked->GetName() != GetObject().GetName()) return;
    // Without a cell size the division below has no meaning.
    if (m_xEigth == 0 || m_yEigth == 0) return;
    const Vec3 hit = master->GetButtonPos();
    // Truncation toward zero in float; the grid's upper and right edges map to 8 and are ignored,
    // as is anything that is not a finite number.
    const float fx = std::trunc((hit.x - m_bottomLeftCorner.x) / m_xEigth);
    const float fy = std::trunc((hit.y - m_bottomLeftCorner.y) / m_yEigth);
    // Written as a negated range test because comparisons with a value that is not a number are
    // false, which makes such a hit return here and never reach the integer casts.
    if (!(fx >= 0 && fx <= 7 && fy >= 0 && fy <= 7)) return;
    SelectSector(static_cast<int>(fx), static_cast<int>(fy));
    PlaySound("click", 0.5f);
}

// Swaps the sector panel for the map's menu; the selection itself stays as it was.
void GUIMap::OnBtnMenu()
{
    PlaySound("click", 1.0f);
    if (TextLabel* info = m_txtSectorInfo.Get()) info->GetObject().SetActive(false);
    if (SceneObject* panel = m_guiSectorInfo.Get()) panel->SetActive(false);
    if (SceneObject* menu = m_guiMenu.Get()) menu->SetActive(true);
}
