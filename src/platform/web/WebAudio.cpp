/*
 * Sends sound requests to the page and remembers the music state and volumes last asked for, which
 * the getters report without asking the page.
 */
#include "platform/web/WebAudio.h"

#include <algorithm>

#include "platform/web/WebGlue.h"

void WebAudio::SoundOneShot(const std::string& a_clip, float a_volume)
{
    skirmora_audio_play(a_clip.c_str(), std::clamp(a_volume, 0.0f, 1.0f));
}

void WebAudio::PlayMusic(const std::string& a_clip)
{
    m_musicPlaying = true;
    skirmora_audio_music(a_clip.c_str());
}

void WebAudio::StopMusic()
{
    m_musicPlaying = false;
    skirmora_audio_music_stop();
}

void WebAudio::SetMusicVolume(float a_volume)
{
    // Kept as given, while the page gets the clamped value: 1.5 reads back as 1.5 but plays as 1.
    m_musicVolume = a_volume;
    skirmora_audio_music_volume(std::clamp(a_volume, 0.0f, 1.0f));
}

void WebAudio::SetMasterVolume(float a_volume)
{
    m_masterVolume = a_volume;
    skirmora_audio_master(std::clamp(a_volume, 0.0f, 1.0f));
}

void WebAudio::SetSuspended(bool a_suspended)
{
    skirmora_audio_suspend(a_suspended ? 1 : 0);
}
