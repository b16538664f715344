/*
 * Turns catalogue entries for items and soldiers into numbers that can be compared. WeaponDps and
 * Armour look up one item each; Strength::Add sums them with health into one side's total, and
 * EnemyStrength builds such a total for a sector's force.
 */
#include "bot/RuleBook.h"

#include <algorithm>
#include <memory>

#include "campaign/GameLoop.h"

#include "data/Items.h"
#include "data/SoldierDef.h"
#include "data/Soldiers.h"

namespace
{
constexpr double c_rangedBonus = 1.3; // a bow or sling shoots from behind: worth more per hit
} // namespace

void RuleBook::Strength::Add(const SoldierDef& a_def, double a_hp)
{
    // Health comes from a_hp and not from a_def, so the caller decides which health counts.
    hp += a_hp + Armour(eHelmet, a_def.m_helmetId) + Armour(eShield, a_def.m_shieldId);
    dps += WeaponDps(a_def.m_weaponId);
}

float RuleBook::WeaponDps(int a_id)
{
    const std::shared_ptr<ItemDef> d = Items::GetItemDef(eWeapon, a_id);
    // An unknown weapon or one without a positive interval counts 0, which also keeps the division
    // defined.
    return d && d->damageInterval > 0 ? d->damage / d->damageInterval : 0.0f;
}

bool RuleBook::IsRanged(int a_weaponId)
{
    const std::shared_ptr<ItemDef> d = Items::GetItemDef(eWeapon, a_weaponId);
    return d && d->projectileSpriteId >= 0;
}

float RuleBook::Armour(eItemType a_type, int a_id)
{
    if (a_id < 0) return 0;
    const std::shared_ptr<ItemDef> d = Items::GetItemDef(a_type, a_id);
    return d ? d->armor : 0.0f;
}

double RuleBook::ItemValue(eItemType a_type, int a_id)
{
    if (a_type == eWeapon) return WeaponDps(a_id) * (IsRanged(a_id) ? c_rangedBonus : 1.0);
    return Armour(a_type, a_id);
}

// Each enemy is one of three table rows around the force, every ninth one the end boss.
RuleBook::Strength RuleBook::EnemyStrength(int a_force)
{
    static const std::shared_ptr<SoldierDef> c_boss = Soldiers::GetEndBossDef();
    Strength s;
    for (int i = 0; i < a_force; ++i)
    {
        // The indexes count from 0: a force of 9 to 16 includes one boss, 17 or more two.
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
        // The three rows are averaged, so a force of 2 adds a third of their sum twice.
        s.hp += one.hp / 3;
        s.dps += one.dps / 3;
    }
    return s;
}

int RuleBook::SquadCap(int a_cleared)
{
    return std::min(GameLoop::c_maxAliveSoldiers, a_cleared + GameLoop::c_recruitsAboveCleared);
}
