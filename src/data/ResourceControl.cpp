/*
 * Sorts sprite names into one array per kind and answers lookups by number with the name. The
 * second field of a name picks the array and the third its slot. Build does the sorting, fed from
 * the resource folder on the first lookup or from a list given to InitFromNames. The getters call
 * Init, which returns at once when a table is in place, so a given list stays until Reset or
 * another list. Heads and bodies are addressed by sheet and position, the other kinds by a single
 * number.
 */
#include "data/ResourceControl.h"

#include <climits>

#include "platform/Log.h"
#include "platform/ResourceFolder.h"

// In these arrays the index is the sprite's number, and an empty string marks a number without a
// sprite.
std::vector<std::string> ResourceControl::m_heads;
std::vector<std::string> ResourceControl::m_bodies;
std::vector<std::string> ResourceControl::m_weapons;
std::vector<std::string> ResourceControl::m_helmets;
std::vector<std::string> ResourceControl::m_shields;
std::vector<std::string> ResourceControl::m_projectiles;
std::vector<std::string> ResourceControl::m_props;
// A flag of its own, because the arrays may rightly be empty after loading and the folder would
// then be read again at each lookup.
bool ResourceControl::m_inited = false;

namespace
{
// The name's fields between underscores; fields after the third are not needed.
std::vector<std::string_view> Fields(std::string_view a_name)
{
    // The fields are views into the caller's text and are valid only as long as that text is.
    std::vector<std::string_view> fields;
    while (fields.size() < 3)
    {
        const size_t cut = a_name.find('_');
        // With no underscore left, cut is npos and the whole rest becomes the last field.
        fields.push_back(a_name.substr(0, cut));
        if (cut == std::string_view::npos) break;
        a_name.remove_prefix(cut + 1);
    }
    return fields;
}

// A whole decimal integer, optionally negative; false for anything else ("1.5", "x", "", overflow).
bool ParseNumber(std::string_view a_text, long long& a_out)
{
    bool negative = false;
    if (!a_text.empty() && a_text.front() == '-')
    {
        negative = true;
        a_text.remove_prefix(1);
    }
    // Catches both the empty text and a lone minus sign.
    if (a_text.empty()) return false;
    long long value = 0;
    for (char c : a_text)
    {
        if (c < '0' || c > '9') return false;
        // Tested before the multiplication, which would otherwise overflow: after
        // 922337203685477580 a 7 still fits and an 8 is refused.
        if (value > (LLONG_MAX - (c - '0')) / 10) return false;
        value = value * 10 + (c - '0');
    }
    a_out = negative ? -value : value;
    return true;
}
} // namespace

// Gives null for an unknown category, and Build passes over such names without a warning. A new
// category needs a line here and an entry in ClearArrays.
std::vector<std::string>* ResourceControl::CategoryArray(std::string_view a_category)
{
    if (a_category == c_headname) return &m_heads;
    if (a_category == c_bodyname) return &m_bodies;
    if (a_category == c_weaponsname) return &m_weapons;
    if (a_category == c_helmetsname) return &m_helmets;
    if (a_category == c_shieldsname) return &m_shields;
    if (a_category == c_projectiles) return &m_projectiles;
    if (a_category == c_props) return &m_props;
    return nullptr;
}

void ResourceControl::ClearArrays()
{
    for (std::vector<std::string>* array :
         {&m_heads, &m_bodies, &m_weapons, &m_helmets, &m_shields, &m_projectiles, &m_props})
        array->clear();
}

void ResourceControl::Init()
{
    if (m_inited) return;
    m_inited = true;
    Build(ResourceFolder::LoadAll(c_folder));
}

// Unlike Init it does not look at the flag, so it also replaces a table that is already loaded.
void ResourceControl::InitFromNames(const std::vector<std::string>& a_names)
{
    m_inited = true;
    Build(a_names);
}

// Lowering the flag makes the next lookup read the folder again.
void ResourceControl::Reset()
{
    ClearArrays();
    m_inited = false;
}

// Works in two passes because a slot can be filled only once its array has its full length,
// whatever the order of the names. Two weapons numbered 0 and 2 make an array of length 2: 0 is
// placed, 2 is out of range, and slot 1 stays empty.
void ResourceControl::Build(const std::vector<std::string>& a_names)
{
    ClearArrays();

    // Every name of a category counts towards its length, even one that cannot be placed below:
    // its slot stays empty rather than shifting the numbers of the others.
    for (const std::string& name : a_names)
    {
        const std::vector<std::string_view> fields = Fields(name);
        if (fields.size() < 2) continue;
        if (std::vector<std::string>* array = CategoryArray(fields[1])) array->emplace_back();
    }

    for (const std::string& name : a_names)
    {
        const std::vector<std::string_view> fields = Fields(name);
        if (fields.size() < 2) continue;
        std::vector<std::string>* array = CategoryArray(fields[1]);
        if (!array) continue;
        long long n = 0;
        // The field count is tested first, so fields[2] is read only when it exists.
        if (fields.size() < 3 || !ParseNumber(fields[2], n))
        {
            Log::Warning("ResourceControl: sprite " + name + " has no number, skipped");
            continue;
        }
        // The array holds at least one slot here, since this name was counted in the first pass;
        // size() - 1 in the message therefore cannot wrap.
        if (n < 0 || n >= static_cast<long long>(array->size()))
        {
            Log::Warning("ResourceControl: sprite " + name + " has a number outside 0.." +
                         std::to_string(array->size() - 1) + ", skipped");
            continue;
        }
        std::string& slot = (*array)[static_cast<size_t>(n)];
        // The first name with a number keeps it. A placed name contains an underscore, so a filled
        // slot is never mistaken for a free one.
        if (!slot.empty())
        {
            Log::Warning("ResourceControl: sprite " + name + " repeats the number of " + slot + ", skipped");
            continue;
        }
        slot = name;
    }
}

std::string ResourceControl::At(const std::vector<std::string>& a_array, long long a_n)
{
    // Any number outside the array, -1 included, gives an empty string, so callers need no range
    // check of their own.
    if (a_n < 0 || a_n >= static_cast<long long>(a_array.size())) return std::string();
    return a_array[static_cast<size_t>(a_n)];
}

// Group lookups in 64 bits: a far look number must not overflow on its way to "none".
std::string ResourceControl::GetHead(int a_id, int a_index)
{
    Init();
    // Only the combined number is checked, so an a_index past the end of its sheet reaches into
    // the next one.
    return At(m_heads, static_cast<long long>(a_id) * c_headSpritesPerSheet + a_index);
}

int ResourceControl::GetHeadCount()
{
    Init();
    // The division drops an incomplete last sheet from the count.
    return static_cast<int>(m_heads.size()) / c_headSpritesPerSheet;
}

std::string ResourceControl::GetBody(int a_id, int a_index)
{
    Init();
    return At(m_bodies, static_cast<long long>(a_id) * c_bodySpritesPerSheet + a_index);
}

int ResourceControl::GetBodyCount()
{
    Init();
    return static_cast<int>(m_bodies.size()) / c_bodySpritesPerSheet;
}

std::string ResourceControl::GetWeapon(int a_id)
{
    Init();
    return At(m_weapons, a_id);
}

int ResourceControl::GetWeaponCount()
{
    Init();
    // Counts slots, including those left empty by Build, so a number below the count may still
    // give an empty name. The same holds for the other kinds.
    return static_cast<int>(m_weapons.size());
}

std::string ResourceControl::GetHelmet(int a_id)
{
    Init();
    return At(m_helmets, a_id);
}

int ResourceControl::GetHelmetCount()
{
    Init();
    return static_cast<int>(m_helmets.size());
}

std::string ResourceControl::GetShield(int a_id)
{
    Init();
    return At(m_shields, a_id);
}

int ResourceControl::GetShieldCount()
{
    Init();
    return static_cast<int>(m_shields.size());
}

std::string ResourceControl::GetProjectile(int a_id)
{
    Init();
    return At(m_projectiles, a_id);
}

int ResourceControl::GetProjectileCount()
{
    Init();
    return static_cast<int>(m_projectiles.size());
}

std::string ResourceControl::GetProp(int a_id)
{
    Init();
    return At(m_props, a_id);
}

int ResourceControl::GetPropCount()
{
    Init();
    return static_cast<int>(m_props.size());
}
