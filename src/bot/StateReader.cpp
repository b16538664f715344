/*
 * Turns the JSON reports into plain structs for the bot, and reads the battlefield's measures from
 * the scene's components. A field absent from a report takes a default, so a report without
 * soldiers, map or fighters gives empty lists. AliveSoldiers comes before SquadFigures, which
 * needs its list to learn each fighter's weapon.
 */
#include "bot/StateReader.h"

#include <algorithm>
#include <cstdlib>

#include "battle/BattleControl.h"
#include "bot/RuleBook.h"
#include "campaign/GUIMap.h"
#include "platform/BoxCollider.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

using nlohmann::json;

SoldierDef StateReader::Soldier::Def() const
{
    // The current health is not passed on here; a caller summing strength has to give hp to
    // Strength::Add itself.
    return SoldierDef(name, 0, 0, item[eWeapon], item[eShield], item[eHelmet]);
}

std::vector<StateReader::Soldier> StateReader::AliveSoldiers(const json& a_state)
{
    std::vector<Soldier> out;
    const json& list = a_state.value("soldiers", json::array());
    for (size_t i = 0; i < list.size(); ++i)
    {
        const json& s = list[i];
        if (s.value("hp", 0) < 1) continue;
        Soldier o;
        // The index is the place in the full roster, dead included: with the first soldier dead,
        // the first entry returned has index 1.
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

std::vector<StateReader::Sector> StateReader::ReadMap(const json& a_state)
{
    std::vector<Sector> out;
    for (const json& m : a_state.value("map", json::array()))
        out.push_back({m.value("passable", false), m.value("enemyForce", 0), m.value("recruitChance", 0),
                       m.value("lootChance", 0)});
    return out;
}

std::vector<int> StateReader::Neighbours(int a_sector, int a_count)
{
    std::vector<int> out;
    // The range test runs first, so IsNeighbour is asked only about sectors on the map; it then
    // decides whether the candidate counts.
    for (int n : {a_sector - 8, a_sector + 8, a_sector - 1, a_sector + 1})
        if (n >= 0 && n < a_count && GUIMap::IsNeighbour(n, a_sector)) out.push_back(n);
    return out;
}

int StateReader::ClearedSectors(const std::vector<Sector>& a_map)
{
    int n = -1; // the squad's own does not count, as the game counts it
    for (const Sector& s : a_map)
        n += s.passable && s.force == 0 ? 1 : 0;
    // Three free passable sectors give 2; an empty map would give -1 and is raised to 0.
    return std::max(n, 0);
}

std::vector<int> StateReader::Percentages(const std::string& a_caption)
{
    std::vector<int> out;
    for (size_t at = a_caption.find('%'); at != std::string::npos; at = a_caption.find('%', at + 1))
    {
        // Walks back from the percent sign over the digits before it: "30% and 5%" gives 30 and 5,
        // while a sign without a digit in front adds nothing.
        size_t b = at;
        while (b > 0 && a_caption[b - 1] >= '0' && a_caption[b - 1] <= '9')
            --b;
        if (b < at) out.push_back(std::atoi(a_caption.substr(b, at - b).c_str()));
    }
    return out;
}

std::vector<FormationPlanner::Figure> StateReader::SquadFigures(const json& a_state,
                                                                const std::vector<Soldier>& a_alive)
{
    // The left fighters stand in roster order, the living ones only.
    std::vector<FormationPlanner::Figure> figures;
    size_t next = 0;
    for (const json& f : a_state.value("battle", json::object()).value("fighters", json::array()))
    {
        if (!f.value("left", false)) continue;
        FormationPlanner::Figure fig;
        fig.x = f.value("x", 0.0f);
        fig.y = f.value("y", 0.0f);
        const std::string name = f.value("name", "");
        // The cursor only moves forward, which relies on both lists keeping the same order. With
        // A, B, C alive and fighters A and C, it steps over B. A name that isn't found runs it to
        // the end, and that figure and the later ones count as melee.
        while (next < a_alive.size() && a_alive[next].name != name)
            ++next;
        fig.ranged = next < a_alive.size() && RuleBook::IsRanged(a_alive[next].item[eWeapon]);
        figures.push_back(fig);
    }
    return figures;
}

bool StateReader::ReadBattlefield(const Scene& a_scene, FormationPlanner::Battlefield& a_field)
{
    const BattleControl* battle = a_scene.FindComponent<BattleControl>();
    const SceneObject* soldier = battle ? battle->m_soldierTemplate.Get() : nullptr;
    const BoxCollider* box = soldier ? soldier->GetComponent<BoxCollider>() : nullptr;
    // Each lookup above passes a null on, so this one test covers a scene without the battle, the
    // template or its collider. a_field is still untouched then.
    if (!box) return false;
    a_field.min = battle->m_leftMinSpawn;
    a_field.max = battle->m_leftMaxSpawn;
    // Half the height down from the top edge: in this order the float sum lands on the places the
    // bot's recorded campaigns stand on (the sum of both edges, halved, is one step off).
    const Vec2 enemyMin = battle->m_rightMinSpawn, enemyMax = battle->m_rightMaxSpawn;
    a_field.enemyMiddleY = enemyMax.y - (enemyMax.y - enemyMin.y) / 2;
    a_field.boxHalfWidth = box->m_size.x / 2;
    a_field.boxCentreY = box->m_center.y;
    a_field.dragLift = battle->m_dragHeightOffset;
    return true;
}
