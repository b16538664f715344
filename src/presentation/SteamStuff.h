// Store-platform hooks: call points only; this build has no store platform.
#pragma once

#include <string>

#include "platform/Component.h"

class SteamStuff : public ComponentT<SteamStuff>
{
public:
    void WonBattle() {}
    void UnlockAchievement(const std::string& a_name) { (void)a_name; }
    void GameOver(int a_days) { (void)a_days; }
    bool IsSteamActive() const { return false; }
    void Update() override { m_storeStats = false; }

private:
    bool m_storeStats = false;
};
