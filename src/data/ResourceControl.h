// The sprite catalogue: every character and equipment sprite of the packaged folder "Characters",
// sorted into seven categories by name ("chars_heads_12": prefix, category, number). Built on the
// first lookup. A lookup never fails: a number outside a category gives "" (no sprite).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ResourceControl
{
public:
    static constexpr std::string_view c_headname = "heads";
    static constexpr std::string_view c_bodyname = "bodies";
    static constexpr std::string_view c_weaponsname = "weapons";
    static constexpr std::string_view c_helmetsname = "helmets";
    static constexpr std::string_view c_shieldsname = "shields";
    static constexpr std::string_view c_projectiles = "projectiles";
    static constexpr std::string_view c_props = "props";
    static constexpr int c_headSpritesPerSheet = 4; // normal, eyes closed, attacking, hurt
    static constexpr int c_bodySpritesPerSheet = 8; // 0 standing, 1 striking, the rest for the clips
    static constexpr const char* c_folder = "Characters";

    // Loads the folder and sorts it, once.
    static void Init();
    // Builds the catalogue from these sprite names instead of the folder (tests, tools).
    static void InitFromNames(const std::vector<std::string>& a_names);
    // Forgets everything; the next lookup loads the folder again.
    static void Reset();

    static std::string GetHead(int a_id, int a_index);
    static int GetHeadCount();
    static std::string GetBody(int a_id, int a_index);
    static int GetBodyCount();
    static std::string GetWeapon(int a_id);
    static int GetWeaponCount();
    static std::string GetHelmet(int a_id);
    static int GetHelmetCount();
    static std::string GetShield(int a_id);
    static int GetShieldCount();
    static std::string GetProjectile(int a_id);
    static int GetProjectileCount();
    static std::string GetProp(int a_id);
    static int GetPropCount();

private:
    static void ClearArrays();
    static void Build(const std::vector<std::string>& a_names);
    static std::vector<std::string>* CategoryArray(std::string_view a_category);
    static std::string At(const std::vector<std::string>& a_array, long long a_n);

    static std::vector<std::string> m_heads;
    static std::vector<std::string> m_bodies;
    static std::vector<std::string> m_weapons;
    static std::vector<std::string> m_helmets;
    static std::vector<std::string> m_shields;
    static std::vector<std::string> m_projectiles;
    static std::vector<std::string> m_props;
    static bool m_inited;
};
