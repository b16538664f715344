// One fighter, player's or enemy's. Roster records are shared with the catalogue that handed
// them out; the name is the soldier's key within a roster.
#pragma once

#include <cstdint>
#include <string>

class SoldierDef
{
public:
    SoldierDef(std::string a_name, int32_t a_headId, int32_t a_bodyId, int32_t a_weaponId, int32_t a_shieldId,
               int32_t a_helmetId);

    std::string m_name;
    int32_t m_headId;   // group of four head sprites
    int32_t m_bodyId;   // group of eight body sprites: 0 player, 1 enemy, 2 end boss
    int32_t m_weaponId; // item numbers within their kind, -1 = none
    int32_t m_shieldId;
    int32_t m_helmetId;
    int32_t m_hp; // 0..100, 0 = fallen
    int32_t m_battles;
    int32_t m_kills;
};
