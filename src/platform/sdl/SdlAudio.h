// The real sound backend: SDL2_mixer behind the AudioDevice seam. One-shots overlap on as many
// channels as they need, the music source loops, the master volume scales both. Clips load from
// <assetDir>/sounds/<name>.wav (or .ogg) on first use and stay cached; a missing one is logged once.
// Without a device the game plays silently (one log line) and still records every play; a device
// that goes away is closed and the default one reopened as soon as there is one.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/RecordingAudio.h"

union SDL_Event;

// Never null: without sound hardware the device records plays silently, like the headless one.
std::unique_ptr<AudioDevice> CreateSdlAudio(const std::string& a_assetDir);

class SdlAudio : public RecordingAudio
{
public:
    explicit SdlAudio(std::string a_assetDir);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayMusic(const std::string& a_clip) override;
    void StopMusic() override;
    void SetMusicVolume(float a_volume) override;
    float GetMusicVolume() const override { return m_musicVolume; }
    // The music source loops, so it plays from PlayMusic until StopMusic, heard or not.
    bool IsMusicPlaying() const override { return m_musicPlaying; }
    void SetMasterVolume(float a_volume) override;
    float GetMasterVolume() const override { return m_masterVolume; }
    void SetSuspended(bool a_suspended) override;
    bool IsSuspended() const { return m_suspended; }

    // Whether sound reaches a device right now, and whether the music is heard on it.
    bool IsDeviceOpen() const { return m_open; }
    bool IsMusicSounding() const;
    // One-shots sounding right now, and the channels there are for them.
    int GetPlayingCount() const;
    int GetChannelCount() const;

protected:
    void SoundOneShot(const std::string& a_clip, float a_volume) override;

private:
    struct Cache;

    static int OnEvent(void* a_self, SDL_Event* a_event);
    // Acts on device changes the event watch has seen since the last call (main thread only).
    void CheckDevice();
    bool OpenDevice();
    void CloseDevice();
    std::string FindClipFile(const std::string& a_clip) const;
    void ApplyVolumes();
    // (Re)starts the looping music clip on an open device.
    void StartMusic();

    std::string m_assetDir;
    std::unique_ptr<Cache> m_cache;
    bool m_sdlReady = false; // SDL's audio started
    bool m_open = false;     // the mixer has a device
    std::atomic<bool> m_deviceRemoved{false};
    std::atomic<bool> m_deviceAdded{false};

    std::string m_musicClip;
    bool m_musicPlaying = false;
    float m_musicVolume = 1;
    float m_masterVolume = 1;
    bool m_suspended = false;
};
