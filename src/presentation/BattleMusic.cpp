#include "presentation/BattleMusic.h"

#include <algorithm>

#include "battle/BattleControl.h"
#include "platform/Scene.h"

void BattleMusic::Start()
{
    m_battleControl = GetScene().FindComponentHandle<BattleControl>();
}

void BattleMusic::FixedUpdate()
{
    // The device's music source is this component's own looping source.
    AudioDevice& audio = GetScene().Audio();
    const BattleControl* battle = m_battleControl.Get();
    const bool fighting = battle && battle->IsFightingActive();
    if (fighting)
    {
        if (!audio.IsMusicPlaying())
        {
            audio.SetMusicVolume(0);
            audio.PlayMusic(m_musicClip);
        }
        // Per step, not per second: only ever up, so a lowered target waits for the next fight.
        const float volume = audio.GetMusicVolume();
        audio.SetMusicVolume(volume + std::max(0.0f, m_volume - volume) * 0.1f);
    }
    else if (audio.IsMusicPlaying())
        audio.StopMusic();
}
