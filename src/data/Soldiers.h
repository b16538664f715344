// The fixed soldier tables (named player soldiers, enemy types, the end boss) and the name
// generator for recruits once the named soldiers have run out. Records are handed out, never
// copied: a campaign's roster changes the very records the catalogue holds.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "data/SoldierDef.h"

class Soldiers
{
public:
    static constexpr int c_soldierCount = 72;
    static constexpr int c_enemyCount = 23;
    static constexpr int c_namePartCount = 134;
    static constexpr int c_headCount = 16; // head looks of the squad's soldiers
    static constexpr int c_playerBody = 0; // the body look every soldier of the squad wears

    // Builds fresh player and enemy records, replacing the tables; earlier holders keep theirs.
    static void Init();
    // Player record at a_index (0..71); nullptr otherwise.
    static std::shared_ptr<SoldierDef> GetSoldierDef(int a_index);
    // The fixed table length, so it is safe to ask before the tables exist.
    static int GetSoldierDefCount();
    // One draw over the player table; may hit a soldier already in the roster.
    static std::shared_ptr<SoldierDef> GetRandomSoldierDef();
    // A new generated recruit: two name parts, random look and equipment (six draws).
    static std::shared_ptr<SoldierDef> CreateRandomSoldierDef();
    // Enemy record at a_index clamped to 0..22; never nullptr.
    static std::shared_ptr<SoldierDef> GetEnemyDef(int a_index);
    // A new end boss record on every call.
    static std::shared_ptr<SoldierDef> GetEndBossDef();

    static const std::array<std::string_view, c_namePartCount> m_nameParts;

private:
    static void BuildIfAbsent();

    static std::vector<std::shared_ptr<SoldierDef>> m_soldierDefs; // empty until built
    static std::vector<std::shared_ptr<SoldierDef>> m_enemyDefs;
};
