/*
 * Creates a soldier from name, looks and equipment, starting at full health of 100 with no battles
 * or kills.
 */
#include "data/SoldierDef.h"

#include <utility>

SoldierDef::SoldierDef(std::string a_name, int32_t a_headId, int32_t a_bodyId, int32_t a_weaponId,
                       int32_t a_shieldId, int32_t a_helmetId)
    : m_name(std::move(a_name)), m_headId(a_headId), m_bodyId(a_bodyId), m_weaponId(a_weaponId),
      m_shieldId(a_shieldId), m_helmetId(a_helmetId), m_hp(100), m_battles(0), m_kills(0)
{
}
