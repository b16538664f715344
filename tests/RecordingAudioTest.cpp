// The record of one-shot plays, as every audio backend keeps it: oldest first, drained by
// TakePlayed, and capped so that a long session nobody collects from keeps only its latest plays.
// Run over the headless backend and the SDL one on its dummy driver (the browser's derives from
// the same base).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RecordingAudio.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/sdl/SdlAudio.h"

namespace
{
struct Backend
{
    const char* name;
    std::function<std::unique_ptr<AudioDevice>()> make;
};

const std::vector<Backend>& Backends()
{
    static const std::vector<Backend> c_backends = {
        {"headless", [] { return std::make_unique<HeadlessAudio>(); }},
        // No clips in this folder: the plays are missing sounds, recorded all the same.
        {"sdl", [] { return CreateSdlAudio(std::filesystem::temp_directory_path().string()); }},
    };
    return c_backends;
}
} // namespace

TEST(RecordingAudioTest, AnUncollectedRecordKeepsOnlyTheLatestPlays)
{
    const size_t plays = RecordingAudio::c_maxRecorded + 100;
    for (const Backend& backend : Backends())
    {
        SCOPED_TRACE(backend.name);
        std::unique_ptr<AudioDevice> audio = backend.make();
        for (size_t i = 0; i < plays; ++i)
            audio->PlayOneShot("clip" + std::to_string(i), 1);
        const std::vector<PlayedSound> played = audio->TakePlayed();
        ASSERT_EQ(played.size(), RecordingAudio::c_maxRecorded);
        for (size_t i = 0; i < played.size(); ++i)
            ASSERT_EQ(played[i].clip, "clip" + std::to_string(i + 100)) << "oldest first";

        // Drained, the record has room for a full cap again.
        audio->PlayOneShot("after", 1);
        ASSERT_EQ(audio->TakePlayed().size(), 1u);
    }
}
