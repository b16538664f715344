// The synthesised sounds as the build packages them (tools/make_sounds): every clip short, evenly
// loud, without clipping, DC or clicks at its ends, and the battle music a seamless loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scene/SoundClips.h"

namespace
{
constexpr int c_rate = 22050;
constexpr double c_fullScale = 32768.0;
constexpr const char* c_music = "battle_music";

struct Wav
{
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Just enough RIFF for what the tool writes: PCM, 16 bits.
bool ReadWav(const std::string& a_path, Wav& a_out)
{
    std::ifstream in(a_path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    auto u16 = [&](size_t a_at) {
        return static_cast<int>(static_cast<uint8_t>(bytes[a_at]) | static_cast<uint8_t>(bytes[a_at + 1])
                                                                        << 8);
    };
    auto u32 = [&](size_t a_at)
    { return static_cast<size_t>(u16(a_at)) | static_cast<size_t>(u16(a_at + 2)) << 16; };
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const size_t size = u32(at + 4);
        const size_t body = at + 8;
        if (body + size > bytes.size()) return false;
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16)
        {
            if (u16(body) != 1) return false; // PCM only
            a_out.channels = u16(body + 2);
            a_out.rate = static_cast<int>(u32(body + 4));
            a_out.bits = u16(body + 14);
        }
        else if (std::memcmp(&bytes[at], "data", 4) == 0)
        {
            a_out.samples.resize(size / 2);
            std::memcpy(a_out.samples.data(), &bytes[body], a_out.samples.size() * 2);
            return a_out.bits == 16;
        }
        at = body + size + size % 2;
    }
    return false;
}

double Db(double a_v)
{
    return 20.0 * std::log10(std::max(a_v, 1e-9));
}

struct Measure
{
    double seconds = 0;
    double peakDb = 0;
    double loudestDb = 0; // RMS of the loudest 50 ms window: how loud a short clip sounds
    double dc = 0;
    int first = 0, last = 0;
    int seamStep = 0;    // from the last sample back to the first, for a loop
    int typicalStep = 0; // 99th percentile of the steps between neighbouring samples
};

Measure Analyse(const std::vector<int16_t>& a_s)
{
    Measure m;
    const size_t n = a_s.size();
    m.seconds = static_cast<double>(n) / c_rate;
    double peak = 0, sum = 0;
    std::vector<double> squares(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
    {
        const double x = a_s[i] / c_fullScale;
        peak = std::max(peak, std::fabs(x));
        sum += x;
        squares[i + 1] = squares[i] + x * x;
    }
    const size_t window = c_rate / 20;
    double loudest = 0;
    for (size_t s = 0; s < n; s += window / 4)
    {
        const size_t e = std::min(n, s + window);
        loudest = std::max(loudest, std::sqrt((squares[e] - squares[s]) / static_cast<double>(e - s)));
        if (e == n) break;
    }
    m.peakDb = Db(peak);
    m.loudestDb = Db(loudest);
    m.dc = n ? sum / static_cast<double>(n) : 0;
    if (n)
    {
        m.first = a_s.front();
        m.last = a_s.back();
        m.seamStep = std::abs(a_s.back() - a_s.front());
        std::vector<int> steps;
        for (size_t i = 1; i < n; ++i)
            steps.push_back(std::abs(a_s[i] - a_s[i - 1]));
        if (!steps.empty())
        {
            std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100),
                             steps.end());
            m.typicalStep = steps[steps.size() * 99 / 100];
        }
    }
    return m;
}

std::string SoundPath(const std::string& a_name)
{
    return std::string(SKIRMORA_SOUND_ASSET_DIR) + "/sounds/" + a_name + ".wav";
}
} // namespace

TEST(SoundArt, EveryClipIsShortCleanAndAsLoudAsTheOthers)
{
    std::vector<std::pair<std::string, Measure>> clips;
    for (const char* name : SoundClips::c_names)
    {
        SCOPED_TRACE(name);
        Wav wav;
        ASSERT_TRUE(ReadWav(SoundPath(name), wav)) << SoundPath(name);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, c_rate);
        clips.emplace_back(name, Analyse(wav.samples));
    }
    std::vector<double> loudness;
    for (const auto& [name, m] : clips)
        loudness.push_back(m.loudestDb);
    std::nth_element(loudness.begin(), loudness.begin() + static_cast<long>(loudness.size() / 2),
                     loudness.end());
    const double median = loudness[loudness.size() / 2];
    for (const auto& [name, m] : clips)
    {
        SCOPED_TRACE(name);
        EXPECT_GE(m.seconds, 0.03);
        EXPECT_LE(m.seconds, 2.5);
        // A limiter keeps a dB of headroom: nothing reaches full scale.
        EXPECT_LE(m.peakDb, -0.9);
        EXPECT_NEAR(m.loudestDb, median, 1.0) << "median " << median << " dBFS";
        EXPECT_LT(std::fabs(m.dc), 0.0005);
        // Faded in and out: the speaker starts and stops at rest.
        EXPECT_LE(std::abs(m.first), 2);
        EXPECT_LE(std::abs(m.last), 2);
    }
}

TEST(SoundArt, TheBattleMusicLoopsWithoutASeam)
{
    Wav wav;
    ASSERT_TRUE(ReadWav(SoundPath(c_music), wav)) << SoundPath(c_music);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, c_rate);
    const Measure m = Analyse(wav.samples);
    EXPECT_GE(m.seconds, 10.0);
    EXPECT_LE(m.peakDb, -0.9);
    EXPECT_LT(std::fabs(m.dc), 0.0005);
    // Played again from the start, the jump is no bigger than the music's own steps.
    EXPECT_LE(m.seamStep, m.typicalStep) << "last " << m.last << ", first " << m.first;
    // Under the clips but not lost beneath them.
    Wav click;
    ASSERT_TRUE(ReadWav(SoundPath("click"), click));
    EXPECT_NEAR(m.loudestDb, Analyse(click.samples).loudestDb, 3.0);
}
