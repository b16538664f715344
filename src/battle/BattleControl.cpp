#include "battle/BattleControl.h"

#include "platform/Log.h"

void BattleControl::InitBattlefield(std::shared_ptr<SoldierList> a_soldiers, int a_enemyCount)
{
    m_soldiers = std::move(a_soldiers);
    m_enemyCount = a_enemyCount;
}

void BattleControl::StartBattle()
{
    // The fighters are not in this build yet: a battle that cannot be fought is not started, so the
    // campaign never waits for an end that would not come.
    Log::Warning("BattleControl: no battlefield in this build, battle not started");
    m_battleActive = false;
}
