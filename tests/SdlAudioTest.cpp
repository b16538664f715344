// The SDL2_mixer sound backend on SDL's dummy driver (what CI has) and with no driver at all: plays
// never fail and are recorded, one-shots overlap on channels of their own, a missing clip is logged
// once, a lost device is reopened, ALSA without a card keeps quiet; and every clip the game names is
// among the generated sounds.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/sdl/SdlAudio.h"
#include "presentation/BattleMusic.h"
#include "scene/SoundClips.h"
#include "support/LogProbe.h"

#include <unistd.h>

namespace
{
// A silent 16-bit mono clip of a_seconds.
void WriteWav(const std::filesystem::path& a_path, float a_seconds)
{
    const uint32_t rate = 8000;
    const uint32_t bytes = static_cast<uint32_t>(a_seconds * static_cast<float>(rate)) * 2;
    std::ofstream f(a_path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    const std::vector<char> silence(bytes, 0);
    f.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

class SdlAudioTest : public ::testing::Test
{
protected:
    std::filesystem::path dir;
    std::optional<std::string> savedDriver;

    void SetUp() override
    {
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) savedDriver = d;
        // Never the real sound card: a test run stays silent wherever it runs.
        UseDriver("dummy");
        dir = std::filesystem::temp_directory_path() / ("skirmora_sdlaudio_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "sounds");
        WriteWav(dir / "sounds" / "long.wav", 20);
    }
    void TearDown() override
    {
        if (savedDriver)
            setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static void UseDriver(const char* a_driver) { setenv("SDL_AUDIODRIVER", a_driver, 1); }
    std::unique_ptr<SdlAudio> Open() { return std::make_unique<SdlAudio>(dir.string()); }
};
} // namespace

TEST_F(SdlAudioTest, PlaysAreRecordedAndAMissingClipIsLoggedOnce)
{
    LogProbe log;
    auto audio = Open();
    ASSERT_TRUE(audio->IsDeviceOpen());
    audio->PlayOneShot("long", 0.5f);
    audio->PlayOneShot("nosuch", 1);
    audio->PlayOneShot("long", 0.25f);
    audio->PlayOneShot("nosuch", 0.2f);

    const std::vector<PlayedSound> played = audio->TakePlayed();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].clip, "long");
    EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
    EXPECT_EQ(played[1].clip, "nosuch");
    EXPECT_EQ(played[3].clip, "nosuch");
    EXPECT_FLOAT_EQ(played[3].volume, 0.2f);
    EXPECT_TRUE(audio->TakePlayed().empty());
    EXPECT_EQ(log.Count("nosuch"), 1u);
    EXPECT_EQ(log.Count("long"), 0u);
    EXPECT_EQ(audio->GetPlayingCount(), 2);
}

TEST_F(SdlAudioTest, OverlappingPlaysGetMoreChannelsWhenAllAreBusy)
{
    auto audio = Open();
    ASSERT_TRUE(audio->IsDeviceOpen());
    const int start = audio->GetChannelCount();
    const int plays = start * 2 + 3;
    for (int i = 0; i < plays; ++i)
        audio->PlayOneShot("long", 0.1f);
    // A twenty-second clip: none of them has ended yet.
    EXPECT_EQ(audio->GetPlayingCount(), plays);
    EXPECT_GE(audio->GetChannelCount(), plays);
}

TEST_F(SdlAudioTest, MusicLoopsUntilStoppedAndKeepsItsExactVolume)
{
    LogProbe log;
    auto audio = Open();
    ASSERT_TRUE(audio->IsDeviceOpen());
    EXPECT_FALSE(audio->IsMusicPlaying());
    audio->SetMusicVolume(0);
    audio->PlayMusic("long");
    EXPECT_TRUE(audio->IsMusicPlaying());
    EXPECT_TRUE(audio->IsMusicSounding());
    // The fade reads the volume back each step: it must not come back rounded to the mixer's steps.
    audio->SetMusicVolume(0.0123f);
    EXPECT_EQ(audio->GetMusicVolume(), 0.0123f);
    audio->SetMasterVolume(0.4f);
    EXPECT_EQ(audio->GetMasterVolume(), 0.4f);
    EXPECT_EQ(audio->GetMusicVolume(), 0.0123f);
    audio->StopMusic();
    EXPECT_FALSE(audio->IsMusicPlaying());
    EXPECT_FALSE(audio->IsMusicSounding());

    audio->PlayMusic("nomusic");
    audio->PlayMusic("nomusic");
    EXPECT_TRUE(audio->IsMusicPlaying());
    EXPECT_EQ(log.Count("nomusic"), 1u);
}

TEST_F(SdlAudioTest, ALostDeviceIsReopenedAndTheMusicGoesOn)
{
    LogProbe log;
    auto audio = Open();
    ASSERT_TRUE(audio->IsDeviceOpen());
    audio->PlayMusic("long");
    audio->PlayOneShot("long", 1);

    SDL_Event e{};
    e.type = SDL_AUDIODEVICEREMOVED;
    e.adevice.iscapture = 0;
    e.adevice.which = 2;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    audio->PlayOneShot("long", 1); // the next call notices the change
    SDL_FlushEvent(SDL_AUDIODEVICEREMOVED);

    EXPECT_TRUE(audio->IsDeviceOpen());
    EXPECT_TRUE(audio->IsMusicPlaying());
    EXPECT_TRUE(audio->IsMusicSounding());
    EXPECT_EQ(audio->GetPlayingCount(), 1); // the earlier play went with the old device
    EXPECT_EQ(log.Count("reopened"), 1u);
    EXPECT_EQ(audio->TakePlayed().size(), 2u);
}

TEST_F(SdlAudioTest, WithoutAnyDeviceEverythingWorksSilentlyAfterOneLogLine)
{
    UseDriver("skirmora_no_such_driver");
    LogProbe log;
    std::unique_ptr<AudioDevice> audio = CreateSdlAudio(dir.string());
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(dynamic_cast<SdlAudio&>(*audio).IsDeviceOpen());
    for (int i = 0; i < 5; ++i)
    {
        audio->PlayOneShot("long", 0.5f);
        audio->PlayOneShot("nosuch", 1);
    }
    audio->PlayMusic("long");
    audio->SetMusicVolume(0.3f);
    audio->SetMasterVolume(0.5f);
    EXPECT_TRUE(audio->IsMusicPlaying());
    EXPECT_EQ(audio->GetMusicVolume(), 0.3f);
    audio->StopMusic();
    EXPECT_FALSE(audio->IsMusicPlaying());
    EXPECT_EQ(audio->TakePlayed().size(), 10u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("SdlAudio: no audio device"), std::string::npos);
}

// Where ALSA finds no card (as on the test machines), it would print its own diagnostics on
// standard error; the player gets our one warning instead.
TEST_F(SdlAudioTest, AlsaWithoutACardPrintsNothingOfItsOwn)
{
    UseDriver("alsa");
    char path[] = "/tmp/skirmora-stderr.XXXXXX";
    const int capture = ::mkstemp(path);
    ASSERT_GE(capture, 0);
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture, STDERR_FILENO);
    {
        std::unique_ptr<AudioDevice> audio = CreateSdlAudio(dir.string());
        ASSERT_NE(audio, nullptr);
        audio->PlayOneShot("long", 0.5f);
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(capture);
    std::ifstream file(path);
    const std::string printed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ::unlink(path);
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

TEST(GeneratedSounds, EveryClipTheGameNamesAndTheMusicAreThere)
{
    const std::string sounds = std::string(SKIRMORA_SOUND_ASSET_DIR) + "/sounds/";
    auto seconds = [&](const std::string& a_name) -> float
    {
        SDL_AudioSpec wav;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV((sounds + a_name + ".wav").c_str(), &wav, &buffer, &length)) return -1;
        SDL_FreeWAV(buffer);
        const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
        return static_cast<float>(length) / static_cast<float>(frameBytes) / static_cast<float>(wav.freq);
    };
    for (const char* name : SoundClips::c_names)
    {
        const float s = seconds(name);
        EXPECT_GT(s, 0.02f) << name;
        EXPECT_LT(s, 3.0f) << name;
    }
    const float music = seconds(BattleMusic().m_musicClip);
    EXPECT_GT(music, 15.0f);
    EXPECT_LT(music, 30.0f);
}
