/*
 * Copies the sprite of another view into its own and writes the matching item's armour or damage
 * rate into a label. Start finds the own view and blanks it; from then on FixedUpdate compares the
 * two sprite names and does work only when they differ. A new name is split into a kind and a
 * number, Items turns these into a record, and SetStatsText prints it. GetDps also serves the
 * inventory rows, so preview and list show the same figure.
 */
#include "campaign/MirrorSprite.h"

#include <climits>
#include <cmath>

#include "data/Items.h"
#include "platform/CopyMap.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/SceneObject.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"

namespace
{
// Sprite names read "prefix_kind_number"; the number is the third field, as in the sprite catalogue.
bool ItemNumber(const std::string& a_name, int& a_out)
{
    // Skips two underscores, so "a_weapons_12" leaves start at the "1". A name with fewer fails,
    // and a_out stays untouched on every failure.
    size_t start = 0;
    for (int field = 0; field < 2; ++field)
    {
        const size_t cut = a_name.find('_', start);
        if (cut == std::string::npos) return false;
        start = cut + 1;
    }
    // Without a further underscore the length is computed from npos and is far too large, which
    // substr cuts to the end of the name.
    const std::string third = a_name.substr(start, a_name.find('_', start) - start);
    size_t i = 0;
    const bool negative = !third.empty() && third[0] == '-';
    if (negative) i = 1;
    // Rejects an empty field and a lone minus sign.
    if (i == third.size()) return false;
    long long value = 0;
    for (; i < third.size(); ++i)
    {
        if (third[i] < '0' || third[i] > '9') return false;
        value = value * 10 + (third[i] - '0');
        // Tested after each digit, so value cannot grow past what 64 bits hold, however long the
        // field is.
        if (value > INT_MAX) return false;
    }
    a_out = static_cast<int>(negative ? -value : value);
    return true;
}
} // namespace

void MirrorSprite::Start()
{
    m_sprite = GetObject().GetComponentHandle<SpriteView>();
    if (SpriteView* own = m_sprite.Get()) own->m_sprite.clear();
    // Helmet offsets are worked out from this stored position, so a factor such as 0.33 does not
    // pile up from one helmet to the next.
    m_startPos = GetObject().GetLocalPosition();
}

void MirrorSprite::RemapReferences(const CopyMap& a_map)
{
    // Each handle the component holds passes through here; a new handle field needs its own line.
    a_map.Remap(m_spriteToMirror);
    a_map.Remap(m_statsTxt);
    a_map.Remap(m_sprite);
}

void MirrorSprite::FixedUpdate()
{
    SpriteView* own = m_sprite.Get();
    const SpriteView* mirrored = m_spriteToMirror.Get();
    if (!own || !mirrored || own->m_sprite == mirrored->m_sprite) return;

    // Copied before the name is read, so an unreadable name is warned about once per change and
    // not in every step.
    own->m_sprite = mirrored->m_sprite;
    if (own->m_sprite.empty())
    {
        // The dummy differs from "nothing", so this repeats while the mirrored view stays empty.
        own->m_sprite = m_dummySprite;
        // Zero armour and zero damage make SetStatsText empty the label.
        const ItemDef placeholder("invalid", eMAX, -1, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f, -1);
        SetStatsText(placeholder);
        return;
    }

    const std::string& name = own->m_sprite;
    int number = 0;
    if (!ItemNumber(name, number))
    {
        Log::Warning("MirrorSprite: sprite " + name + " carries no item number");
        return;
    }
    eItemType type = eMAX;
    if (name.find("helmets") != std::string::npos)
        type = eHelmet;
    else if (name.find("shields") != std::string::npos)
        type = eShield;
    else if (name.find("weapons") != std::string::npos)
        type = eWeapon;
    else
        return;

    const std::shared_ptr<ItemDef> item = Items::GetItemDef(type, number);
    if (!item)
    {
        Log::Warning("MirrorSprite: no item for sprite " + name);
        return;
    }
    // Helmets sit at different heights on the head; the preview follows.
    if (type == eHelmet)
        GetObject().SetLocalPosition({m_startPos.x, m_startPos.y * item->guiHeightMultip, m_startPos.z});
    SetStatsText(*item);
}

void MirrorSprite::SetStatsText(const ItemDef& a_it)
{
    TextLabel* stats = m_statsTxt.Get();
    if (!stats) return;
    if (a_it.armor > 0)
        stats->m_text = "<color=#6666FF>ARM\n" + NumberFormat::Float(a_it.armor) + "</color>";
    else if (a_it.damage > 0)
        stats->m_text = "<color=#444444>DPS\n" + NumberFormat::Int(GetDps(a_it)) + "</color>";
    else
        stats->m_text.clear();
}

int MirrorSprite::GetDps(const ItemDef& a_it)
{
    // A zero interval gives infinity or NaN, which the next test turns into 0 before any
    // conversion to int.
    const float q = a_it.damage / a_it.damageInterval;
    if (!std::isfinite(q))
    {
        Log::Warning("MirrorSprite: item " + a_it.ident + " has no usable damage interval");
        return 0;
    }
    // Halves go to the even neighbour: 17.5 gives 18, 22.5 gives 22.
    const float down = std::floor(q);
    const float rest = q - down;
    float rounded = down;
    if (rest > 0.5f || (rest == 0.5f && std::fmod(down, 2.0f) != 0.0f)) rounded = down + 1.0f;
    // INT_MAX as a float rounds up to 2147483648, so the test needs >= to catch that value, which
    // int cannot hold.
    if (rounded >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}
