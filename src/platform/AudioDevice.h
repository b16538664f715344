// The sound seam: one-shot clips with a volume factor (they overlap), one looping music source,
// the master volume. Clips are named; a backend that lacks a clip logs it once and plays nothing.
// Backends derive from RecordingAudio, which keeps the record of plays the same way for all.
#pragma once

#include <string>
#include <vector>

struct PlayedSound
{
    std::string clip;
    float volume = 1;
};

class AudioDevice
{
public:
    virtual ~AudioDevice() = default;
    virtual void PlayOneShot(const std::string& a_clip, float a_volume) = 0;
    virtual void PlayMusic(const std::string& a_clip) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float a_volume) = 0;
    virtual float GetMusicVolume() const = 0;
    virtual bool IsMusicPlaying() const = 0;
    virtual void SetMasterVolume(float a_volume) = 0;
    virtual float GetMasterVolume() const = 0;
    // One-shot plays since the last call, oldest first (what a player would have heard).
    virtual std::vector<PlayedSound> TakePlayed() = 0;
    // While the game is away (hidden, minimised, out of focus) everything sounding holds still and
    // silent; it goes on where it was when the game is back.
    virtual void SetSuspended(bool a_suspended) = 0;
};
