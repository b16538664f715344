/*
 * Vibrates for a press, for a loss of squad health and for the end of a fight, with each pulse
 * passing through the stored switch in Buzz. Update works by comparison with the previous frame,
 * held in m_wasFighting and m_squadHealth.
 */
#include "presentation/Haptics.h"

#include "battle/BattleControl.h"
#include "battle/CharacterControl.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"

namespace
{
float SquadHealth(const BattleControl& a_battle)
{
    float sum = 0;
    // No fighter list gives a sum of 0.
    if (const auto& fighters = a_battle.GetFighters())
        for (const Handle<CharacterControl>& h : *fighters)
            if (const CharacterControl* c = h.Get(); c && c->m_teamLeft) sum += c->GetHealthPoints();
    return sum;
}
} // namespace

bool Haptics::IsOn()
{
    // With nothing stored, vibration is on.
    return Prefs::GetInt(c_prefKey, 1) != 0;
}

bool Haptics::SetOn(bool a_on)
{
    return Prefs::SetInt(c_prefKey, a_on ? 1 : 0);
}

void Haptics::Buzz(int a_ms)
{
    if (IsOn()) GetScene().GetServices().app->Vibrate(a_ms);
}

void Haptics::Update()
{
    if (GetScene().Input().GetButtonDown(0)) Buzz(c_tapMs);

    if (!m_battle) m_battle = GetScene().FindComponentHandle<BattleControl>();
    const BattleControl* battle = m_battle.Get();
    const bool fighting = battle && battle->IsFightingActive();
    const double now = GetScene().GetTime().time;
    if (fighting)
    {
        const float health = SquadHealth(*battle);
        // The first frame of a fight only records the health, since m_squadHealth may be left from
        // an earlier one. A drop inside the spacing is skipped, not delayed, because the health is
        // updated regardless.
        if (m_wasFighting && health < m_squadHealth && now - m_lastHit >= c_hitSpacing)
        {
            Buzz(c_hitMs);
            m_lastHit = now;
        }
        m_squadHealth = health;
    }
    else if (m_wasFighting && battle && battle->IsBattleActive())
        Buzz(battle->IsBattleWon() ? c_wonMs : c_lostMs);
    // Set last, so the checks above still see the previous frame's state and the result buzzes
    // once.
    m_wasFighting = fighting;
}
