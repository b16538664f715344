#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "platform/Log.h"

namespace
{
constexpr int c_frequency = 44100;
constexpr int c_bufferFrames = 1024;
constexpr int c_startChannels = 16;
// Beyond this many overlapping one-shots the oldest one gives way.
constexpr int c_maxChannels = 128;

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, ALSA prints a screenful of its own diagnostics on standard error while SDL
// probes it; our one warning says what it means for the player. The library stays loaded, so the
// copy SDL opens later is this one and keeps the handler.
void QuietAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa) alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaMessage);
}

int ToMixVolume(float a_volume)
{
    const float v = std::clamp(a_volume, 0.0f, 1.0f);
    return static_cast<int>(std::lround(v * static_cast<float>(MIX_MAX_VOLUME)));
}
} // namespace

struct SdlAudio::Cache
{
    // A null entry is a clip that could not be loaded (already logged).
    std::map<std::string, Mix_Chunk*> chunks;
    std::map<std::string, Mix_Music*> music;
};

std::unique_ptr<AudioDevice> CreateSdlAudio(const std::string& a_assetDir)
{
    return std::make_unique<SdlAudio>(a_assetDir);
}

SdlAudio::SdlAudio(std::string a_assetDir)
    : m_assetDir(std::move(a_assetDir)), m_cache(std::make_unique<Cache>())
{
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
    {
        Log::Warning(std::string("SdlAudio: no audio device, the game plays silently: ") + SDL_GetError());
        return;
    }
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        Log::Warning(std::string("SdlAudio: no audio device, the game plays silently: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        return;
    }
    m_sdlReady = true;
    // Only the .wav loader is needed for our own clips; .ogg is a bonus when the decoder is there.
    Mix_Init(MIX_INIT_OGG);
    SDL_AddEventWatch(&SdlAudio::OnEvent, this);
    if (!OpenDevice())
        Log::Warning(std::string("SdlAudio: no audio device, the game plays silently: ") + Mix_GetError());
}

SdlAudio::~SdlAudio()
{
    if (!m_sdlReady) return;
    SDL_DelEventWatch(&SdlAudio::OnEvent, this);
    CloseDevice();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int SdlAudio::OnEvent(void* a_self, SDL_Event* a_event)
{
    // May run on SDL's own threads: only note what happened.
    auto* self = static_cast<SdlAudio*>(a_self);
    if (a_event->type == SDL_AUDIODEVICEREMOVED && !a_event->adevice.iscapture)
        self->m_deviceRemoved = true;
    else if (a_event->type == SDL_AUDIODEVICEADDED && !a_event->adevice.iscapture)
        self->m_deviceAdded = true;
    return 1;
}

void SdlAudio::CheckDevice()
{
    if (!m_sdlReady) return;
    const bool removed = m_deviceRemoved.exchange(false);
    const bool added = m_deviceAdded.exchange(false);
    if (removed && m_open)
    {
        CloseDevice();
        // Another output (the speakers after the headphones) may be there already.
        if (OpenDevice())
        {
            Log::Info("SdlAudio: the audio device went away; reopened the default one");
            return;
        }
        Log::Warning("SdlAudio: the audio device went away; silent until one comes back");
        return;
    }
    if ((removed || added) && !m_open && OpenDevice())
        Log::Info("SdlAudio: an audio device is back; sound is on again");
}

bool SdlAudio::OpenDevice()
{
    if (Mix_OpenAudio(c_frequency, MIX_DEFAULT_FORMAT, 2, c_bufferFrames) != 0) return false;
    m_open = true;
    Mix_AllocateChannels(c_startChannels);
    ApplyVolumes();
    // The music source keeps looping through a device change.
    if (m_musicPlaying) StartMusic();
    return true;
}

void SdlAudio::CloseDevice()
{
    if (!m_open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Loaded data is in the closed device's format: load again for the next one. Missing clips stay
    // known, so they are not logged again.
    for (auto it = m_cache->chunks.begin(); it != m_cache->chunks.end();)
    {
        if (it->second)
        {
            Mix_FreeChunk(it->second);
            it = m_cache->chunks.erase(it);
        }
        else
            ++it;
    }
    for (auto it = m_cache->music.begin(); it != m_cache->music.end();)
    {
        if (it->second)
        {
            Mix_FreeMusic(it->second);
            it = m_cache->music.erase(it);
        }
        else
            ++it;
    }
    Mix_CloseAudio();
    m_open = false;
}

std::string SdlAudio::FindClipFile(const std::string& a_clip) const
{
    for (const char* ext : {".wav", ".ogg"})
    {
        const std::string path = m_assetDir + "/sounds/" + a_clip + ext;
        if (std::ifstream(path, std::ios::binary)) return path;
    }
    return "";
}

void SdlAudio::ApplyVolumes()
{
    if (!m_open) return;
    Mix_MasterVolume(ToMixVolume(m_masterVolume));
    // The mixer's master volume leaves the music alone.
    Mix_VolumeMusic(ToMixVolume(m_musicVolume * m_masterVolume));
}

void SdlAudio::SoundOneShot(const std::string& a_clip, float a_volume)
{
    CheckDevice();
    if (!m_open) return;

    auto found = m_cache->chunks.find(a_clip);
    if (found == m_cache->chunks.end())
    {
        const std::string path = FindClipFile(a_clip);
        Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
        if (!chunk)
            Log::Warning("SdlAudio: cannot load the sound clip " + a_clip +
                         (path.empty() ? " (no file in " + m_assetDir + "/sounds)"
                                       : std::string(": ") + Mix_GetError()));
        found = m_cache->chunks.emplace(a_clip, chunk).first;
    }
    if (!found->second) return;

    int channel = Mix_GroupAvailable(-1);
    if (channel == -1)
    {
        const int count = Mix_AllocateChannels(-1);
        if (count < c_maxChannels)
        {
            Mix_AllocateChannels(std::min(count * 2, c_maxChannels));
            channel = Mix_GroupAvailable(-1);
        }
        else
            channel = Mix_GroupOldest(-1);
    }
    if (channel == -1) return;
    Mix_HaltChannel(channel);
    // The volume is set before the play starts, so no buffer is mixed at the previous play's volume.
    Mix_Volume(channel, ToMixVolume(a_volume));
    Mix_PlayChannel(channel, found->second, 0);
}

void SdlAudio::PlayMusic(const std::string& a_clip)
{
    m_musicClip = a_clip;
    m_musicPlaying = true;
    CheckDevice();
    StartMusic();
}

void SdlAudio::StartMusic()
{
    if (!m_open) return;
    auto found = m_cache->music.find(m_musicClip);
    if (found == m_cache->music.end())
    {
        const std::string path = FindClipFile(m_musicClip);
        Mix_Music* music = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
        if (!music)
            Log::Warning("SdlAudio: cannot load the music " + m_musicClip +
                         (path.empty() ? " (no file in " + m_assetDir + "/sounds)"
                                       : std::string(": ") + Mix_GetError()));
        found = m_cache->music.emplace(m_musicClip, music).first;
    }
    if (!found->second) return;
    ApplyVolumes();
    Mix_PlayMusic(found->second, -1);
    if (m_suspended) Mix_PauseMusic();
    ApplyVolumes();
}

void SdlAudio::StopMusic()
{
    m_musicPlaying = false;
    CheckDevice();
    if (m_open) Mix_HaltMusic();
}

void SdlAudio::SetMusicVolume(float a_volume)
{
    m_musicVolume = a_volume;
    CheckDevice();
    ApplyVolumes();
}

void SdlAudio::SetMasterVolume(float a_volume)
{
    m_masterVolume = a_volume;
    CheckDevice();
    ApplyVolumes();
}

int SdlAudio::GetPlayingCount() const
{
    return m_open ? Mix_Playing(-1) : 0;
}

bool SdlAudio::IsMusicSounding() const
{
    return m_open && Mix_PlayingMusic() != 0;
}

int SdlAudio::GetChannelCount() const
{
    return m_open ? Mix_AllocateChannels(-1) : 0;
}

void SdlAudio::SetSuspended(bool a_suspended)
{
    m_suspended = a_suspended;
    CheckDevice();
    if (!m_open) return;
    if (a_suspended)
    {
        Mix_Pause(-1);
        Mix_PauseMusic();
    }
    else
    {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}
