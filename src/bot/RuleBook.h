// The bot's rule book: what the item and enemy catalogues say a soldier, an item or a sector's
// enemy is worth in a fight.
#pragma once

#include "data/ItemDef.h"

class SoldierDef;

class RuleBook
{
public:
    // A side's total health (armour included) and damage per second. Its fighting value is their
    // product, which is how a crowd that strikes the nearest enemy wears the other side down.
    struct Strength
    {
        double hp = 0;
        double dps = 0;
        void Add(const SoldierDef& a_def, double a_hp);
        double Value() const { return hp * dps; }
    };

    // Damage per second of a weapon; 0 for none.
    static float WeaponDps(int a_id);
    // A bow or a sling: the weapon shoots.
    static bool IsRanged(int a_weaponId);
    // The armour of a shield or helmet; 0 for none.
    static float Armour(eItemType a_type, int a_id);
    // How much an item of a kind is worth to its wearer, to compare items of that kind.
    static double ItemValue(eItemType a_type, int a_id);
    // The expected enemy of a sector of force a_force.
    static Strength EnemyStrength(int a_force);
    // The most living soldiers a rest can still add a recruit to, with a_cleared sectors freed.
    static int SquadCap(int a_cleared);
};
