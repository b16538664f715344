#include "data/ItemDef.h"

#include <utility>

// Some ratings end just below a whole star (1.99, 2.98, 2.99), so every step must round to float
// on its own; a fused multiply-add could push them over. GCC does not contract in ISO mode, clang
// is told here; the steps are separate statements as well.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

ItemDef::ItemDef(std::string a_ident, eItemType a_type, int32_t a_spriteId, float a_guiHeight, float a_armor,
                 float a_damage, float a_damageInterval, float a_range, int32_t a_projectileSpriteId)
    : ident(std::move(a_ident)), type(a_type), spriteId(a_spriteId), guiHeightMultip(a_guiHeight),
      armor(a_armor), damage(a_damage), damageInterval(a_damageInterval), range(a_range),
      projectileSpriteId(a_projectileSpriteId), amount(1)
{
}

int ItemDef::GetStarRating() const
{
    float v = 0.0f;
    if (type == eWeapon)
    {
        const float inv = 1.0f / damageInterval;
        const float hits = damage * inv;
        v = range + hits;
        v = v / 40.0f;
        v = v * 4.0f;
        v = v + 0.5f;
    }
    else if (type == eShield || type == eHelmet)
    {
        v = armor / 50.0f;
        v = v * 4.0f;
        v = v + 0.5f;
    }
    else
    {
        return 1;
    }

    // Settle the ends before truncating: a zero interval gives infinity (or NaN), which cannot
    // be converted to int. Below 1 the rating is 1 anyway, from 5 on it is capped at 5.
    if (!(v >= 1.0f)) return 1;
    if (v >= 5.0f) return 5;
    return static_cast<int>(v) + 1;
}
