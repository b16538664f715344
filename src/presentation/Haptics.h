// Short buzzes where the device has a vibrator: a tap, a hit one of the squad takes, a battle won
// or lost. Presentation only: it watches the battle, never changes it. The switch is stored with
// the other settings and is on until the player turns it off.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

class BattleControl;

class Haptics : public ComponentT<Haptics>
{
public:
    static constexpr const char* c_prefKey = "settingHaptics";
    static constexpr int c_tapMs = 10;
    static constexpr int c_hitMs = 25;
    static constexpr int c_wonMs = 60;
    static constexpr int c_lostMs = 200;
    static constexpr double c_hitSpacing = 0.15; // seconds between two hit buzzes at most

    static bool IsOn();
    // False when the store could not keep the choice (it still holds for this run).
    static bool SetOn(bool a_on);

    void Update() override;

private:
    void Buzz(int a_ms);

    Handle<BattleControl> m_battle;
    bool m_wasFighting = false;
    float m_squadHealth = 0;
    double m_lastHit = -1;
};
