// The battle controller: sets up the battlefield from the roster and a sector's enemy force, runs
// the fight and writes the results back into the roster records.
#pragma once

#include <memory>
#include <vector>

#include "data/SoldierDef.h"
#include "platform/Component.h"

using SoldierList = std::vector<std::shared_ptr<SoldierDef>>;

class BattleControl : public ComponentT<BattleControl>
{
public:
    // Lays out the battlefield for the living soldiers of a_soldiers against a_enemyCount enemies.
    void InitBattlefield(std::shared_ptr<SoldierList> a_soldiers, int a_enemyCount);
    void StartBattle();
    // True from StartBattle until the results have been written back into the roster.
    bool IsBattleActive() const { return m_battleActive; }

private:
    std::shared_ptr<SoldierList> m_soldiers;
    int m_enemyCount = 0;
    bool m_battleActive = false;
};
