// One piece of equipment: weapon, shield or helmet. The catalogue's records are shared by
// everyone who holds them; only `amount` changes after the catalogue is built.
#pragma once

#include <cstdint>
#include <string>

enum eItemType : int32_t
{
    eWeapon,
    eShield,
    eHelmet,
    eMAX // number of kinds, and the mark for "no kind"
};

class ItemDef
{
public:
    ItemDef(std::string a_ident, eItemType a_type, int32_t a_spriteId, float a_guiHeight, float a_armor,
            float a_damage, float a_damageInterval, float a_range, int32_t a_projectileSpriteId);

    // 1..5 stars for the item lists.
    int GetStarRating() const;

    std::string ident; // also the language key of the display name
    eItemType type;
    int32_t spriteId; // number within its kind; what a soldier's slot holds
    float guiHeightMultip;
    float armor;
    float damage;
    float damageInterval;
    float range;
    int32_t projectileSpriteId; // -1: melee
    int32_t amount;             // copies held while the record stands in the spare-item list
};
