// Background music for the fighting phase of a battle: starts from silence with each fight, closes
// a tenth of the gap to its target volume every fixed step, and stops at once when the fight ends.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

class BattleControl;

class BattleMusic : public ComponentT<BattleMusic>
{
public:
    // Target volume during a fight; the settings screen scales it by the music slider.
    float m_volume = 0.1f;
    // Editor-set: the looping clip of the music source.
    std::string m_musicClip = "battle_music";

    void Start() override;
    void FixedUpdate() override;

private:
    Handle<BattleControl> m_battleControl;
};
