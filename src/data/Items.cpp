/*
 * Keeps the item table as constant rows and hands out shared records made from them. Init turns
 * the rows into records in row order, and each getter first goes through BuildIfAbsent, so no
 * set-up call is needed. Until Init runs again, a lookup for the same item gives the same object,
 * and a change made through one holder is seen by the others.
 */
#include "data/Items.h"

#include <iterator>
#include <utility>

#include "platform/Random.h"

namespace
{
// The rows are filled by position, so the field order here must match the columns of the table. It
// differs from the ItemDef constructor, which takes the height factor fourth.
struct ItemRow
{
    const char* ident;
    eItemType type;
    // Unique only within its kind: 0 is sword_metal, shield_wood and helmet_metal alike.
    int32_t spriteId;
    float armor;
    float damage;
    // Must not be zero for a weapon, since both the damage rate and the star rating divide by it.
    float damageInterval;
    // Counts towards the stars next to the damage rate: bow_wood has 6 + 11 / 1.2 = 15.17, which
    // gives 15.17 / 40 * 4 + 0.5 = 2.02 and so 3 stars.
    float range;
    int32_t projectileSpriteId;
    // Factor on the height of the preview, applied by MirrorSprite to helmets only.
    float guiHeightMultip;
};

// Display names (by ident) live in the language table.
// clang-format off
constexpr ItemRow c_itemRows[] = {
    // ident                   type     id  armor  damage interval range  proj  guiHeight
    {"sword_metal",          eWeapon,  0,  0.0f, 14.0f, 0.55f, 1.0f,  -1, 1.0f },
    {"spear_wood",           eWeapon,  1,  0.0f, 13.0f, 0.7f,  1.2f,  -1, 1.0f },
    {"bow_wood",             eWeapon,  2,  0.0f, 11.0f, 1.2f,  6.0f,   0, 1.0f },
    {"club_wooden",          eWeapon,  3,  0.0f,  7.0f, 0.5f,  0.9f,  -1, 1.0f },
    {"sword_short",          eWeapon,  4,  0.0f, 12.0f, 0.5f,  0.8f,  -1, 1.0f },
    {"knife",                eWeapon,  5,  0.0f,  7.0f, 0.4f,  0.7f,  -1, 1.0f },
    {"sword_pointy",         eWeapon,  6,  0.0f,  9.0f, 0.4f,  1.0f,  -1, 1.0f },
    {"hatchet",              eWeapon,  7,  0.0f, 11.0f, 0.5f,  0.85f, -1, 1.0f },
    {"axe",                  eWeapon,  8,  0.0f, 21.0f, 0.8f,  1.1f,  -1, 1.0f },
    {"slingshot",            eWeapon,  9,  0.0f,  9.0f, 1.2f,  4.0f,   1, 1.0f },
    {"sword_long",           eWeapon, 10,  0.0f, 18.0f, 0.6f,  1.1f,  -1, 1.0f },
    {"sword_thin",           eWeapon, 11,  0.0f, 12.0f, 0.5f,  0.9f,  -1, 1.0f },
    {"fork",                 eWeapon, 12,  0.0f,  9.0f, 0.8f,  1.2f,  -1, 1.0f },
    {"stick_pointy",         eWeapon, 13,  0.0f,  9.0f, 0.6f,  1.1f,  -1, 1.0f },
    {"pan",                  eWeapon, 14,  0.0f,  6.0f, 0.65f, 0.7f,  -1, 1.0f },
    {"spade",                eWeapon, 15,  0.0f,  8.0f, 0.7f,  1.0f,  -1, 1.0f },
    {"shield_wood",          eShield,  0, 25.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"shield_metal",         eShield,  1, 40.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"shield_wood_small",    eShield,  2, 20.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"shield_pot",           eShield,  3, 15.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"shield_flower",        eShield,  4,  5.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"shield_log",           eShield,  5, 10.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"shield_metal_small",   eShield,  6, 30.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"shield_epic",          eShield,  7, 50.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"helmet_metal",         eHelmet,  0, 10.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"helmet_metal_studded", eHelmet,  1, 15.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"helmet_metal_big",     eHelmet,  2, 20.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"helmet_straw",         eHelmet,  3,  5.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"helmet_pointy",        eHelmet,  4, 25.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"helmet_visor",         eHelmet,  5, 30.0f,  0.0f, 0.5f,  1.0f,  -1, 1.0f },
    {"helmet_emperor",       eHelmet,  6, 40.0f,  0.0f, 0.5f,  1.0f,  -1, 0.33f},
    {"helmet_crusader",      eHelmet,  7, 50.0f,  0.0f, 0.5f,  1.0f,  -1, 0.1f },
};
// clang-format on
static_assert(std::size(c_itemRows) == Items::c_itemCount);
} // namespace

std::vector<std::shared_ptr<ItemDef>> Items::m_itemDefs;

void Items::Init()
{
    // Filled on the side and moved in at the end, so an exception while building leaves the
    // earlier table whole.
    std::vector<std::shared_ptr<ItemDef>> defs;
    defs.reserve(std::size(c_itemRows));
    for (const ItemRow& row : c_itemRows)
        defs.push_back(std::make_shared<ItemDef>(row.ident, row.type, row.spriteId, row.guiHeightMultip,
                                                 row.armor, row.damage, row.damageInterval, row.range,
                                                 row.projectileSpriteId));
    m_itemDefs = std::move(defs);
}

void Items::BuildIfAbsent()
{
    // Emptiness can serve as the "not built" mark because the row count is fixed at 32, so a built
    // table is not empty.
    if (m_itemDefs.empty()) Init();
}

const std::vector<std::shared_ptr<ItemDef>>& Items::GetAll()
{
    // The caller gets a reference to the live table. A later Init replaces its contents, so
    // iterators and element references must not be kept across it.
    BuildIfAbsent();
    return m_itemDefs;
}

std::shared_ptr<ItemDef> Items::GetItemDef(eItemType a_type, int a_id)
{
    BuildIfAbsent();
    // Both kind and number have to match, as the numbers start again at 0 for each kind.
    for (const std::shared_ptr<ItemDef>& def : m_itemDefs)
        if (def->type == a_type && def->spriteId == a_id) return def;
    return nullptr;
}

std::shared_ptr<ItemDef> Items::GetRandomItemDef()
{
    // Has to come before the draw, because the table's size is the bound of the range.
    BuildIfAbsent();
    // The index must stay within 0..31, which relies on the upper bound being exclusive. Adding or
    // moving rows changes which item a given draw yields, so it calls for a new rules name.
    const int index = Random::Range(0, static_cast<int>(m_itemDefs.size()));
    return m_itemDefs[static_cast<size_t>(index)];
}
