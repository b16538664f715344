// Audio without a sound card: plays nothing, keeps exact account of what was played.
#pragma once

#include <string>

#include "platform/RecordingAudio.h"

// Keeps the last music clip, volumes and suspension it was given in separate fields that do not
// affect each other. Suspending leaves the music marked as playing, and volumes are stored as
// given, without clamping.
class HeadlessAudio : public RecordingAudio
{
public:
    void PlayMusic(const std::string& a_clip) override
    {
        m_music = a_clip;
        m_musicPlaying = true;
    }
    // The clip name stays, so GetMusicClip still tells what played last.
    void StopMusic() override { m_musicPlaying = false; }
    void SetMusicVolume(float a_volume) override { m_musicVolume = a_volume; }
    float GetMusicVolume() const override { return m_musicVolume; }
    bool IsMusicPlaying() const override { return m_musicPlaying; }
    void SetMasterVolume(float a_volume) override { m_masterVolume = a_volume; }
    float GetMasterVolume() const override { return m_masterVolume; }
    const std::string& GetMusicClip() const { return m_music; }
    void SetSuspended(bool a_suspended) override { m_suspended = a_suspended; }
    bool IsSuspended() const { return m_suspended; }

protected:
    // There is no device to sound on, so this step does nothing.
    void SoundOneShot(const std::string&, float) override {}

private:
    std::string m_music;
    bool m_musicPlaying = false;
    float m_musicVolume = 1;
    float m_masterVolume = 1;
    bool m_suspended = false;
};
