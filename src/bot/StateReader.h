// The bot's eyes: the `state` report read into plain values, and the battlefield's measures read
// off the battle the scene built.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bot/FormationPlanner.h"
#include "data/ItemDef.h"
#include "data/SoldierDef.h"

class Scene;

class StateReader
{
public:
    struct Soldier
    {
        int index = 0; // in the roster, the dead included
        std::string name;
        int hp = 0;
        int item[eMAX] = {-1, -1, -1};
        SoldierDef Def() const;
    };
    struct Sector
    {
        bool passable = false;
        int force = 0;
        int recruit = 0;
        int loot = 0;
    };

    // The living soldiers of the roster, in roster order.
    static std::vector<Soldier> AliveSoldiers(const nlohmann::json& a_state);
    // The map's sectors in sector order.
    static std::vector<Sector> ReadMap(const nlohmann::json& a_state);
    // The map's neighbours of a_sector (up, down, left, right) among a_count sectors.
    static std::vector<int> Neighbours(int a_sector, int a_count);
    // Sectors freed from their enemies, as the game counts them (the squad's own does not count).
    static int ClearedSectors(const std::vector<Sector>& a_map);
    // The percentages of a caption, in order: a rest button's recruit chance first, loot second.
    static std::vector<int> Percentages(const std::string& a_caption);
    // The squad's fighters of the formation as they stand, in battle order; a_alive tells which
    // of them shoot.
    static std::vector<FormationPlanner::Figure> SquadFigures(const nlohmann::json& a_state,
                                                              const std::vector<Soldier>& a_alive);
    // The battlefield's rectangles, the soldiers' collider and the drag's lift, as the scene set
    // them on its battle; false when the scene has no battle.
    static bool ReadBattlefield(const Scene& a_scene, FormationPlanner::Battlefield& a_field);
};
