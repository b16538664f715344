// WebAudio behind the AudioDevice seam: one-shot clips overlap, the music source loops, the master
// volume scales both. Clips are fetched from <assetUrl>/sounds/<name>.wav on first use. The page's
// audio starts muted until the first tap (the browser's rule); plays are recorded all the same.
#pragma once

#include <string>

#include "platform/RecordingAudio.h"

class WebAudio : public RecordingAudio
{
public:
    void PlayMusic(const std::string& a_clip) override;
    void StopMusic() override;
    void SetMusicVolume(float a_volume) override;
    float GetMusicVolume() const override { return m_musicVolume; }
    bool IsMusicPlaying() const override { return m_musicPlaying; }
    void SetMasterVolume(float a_volume) override;
    float GetMasterVolume() const override { return m_masterVolume; }
    // The page suspends its audio itself the moment it is hidden; this follows the game's side.
    void SetSuspended(bool a_suspended) override;

protected:
    void SoundOneShot(const std::string& a_clip, float a_volume) override;

private:
    bool m_musicPlaying = false;
    float m_musicVolume = 1;
    float m_masterVolume = 1;
};
