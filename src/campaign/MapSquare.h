// One sector of the map. Shared: the map table, the battle and the rest screen hold the same record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class MapSquare
{
public:
    MapSquare(bool a_passable, int32_t a_enemyForce, int32_t a_recruitChance, int32_t a_lootChance)
        : m_passable(a_passable), m_enemyForce(a_enemyForce), m_recruitChance(a_recruitChance),
          m_lootChance(a_lootChance)
    {
    }

    bool m_passable;
    int32_t m_enemyForce;    // enemy fighters holding the sector; 0 = free
    int32_t m_recruitChance; // percent
    int32_t m_lootChance;    // percent
};

using MapSquareRef = std::shared_ptr<MapSquare>;
using MapTable = std::vector<MapSquareRef>; // indexed by sector index, row * 8 + column
