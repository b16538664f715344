// The base of every audio backend: it keeps the record of one-shot plays that tests, the bot and
// the automation read, so that a play is recorded the same way whether a sound card heard it or
// not. A backend supplies only the sounding itself.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"

class RecordingAudio : public AudioDevice
{
public:
    // Nobody may collect the plays while a person plays: past this many the oldest go first.
    static constexpr std::size_t c_maxRecorded = 4096;

    // Records the play, then hands it to the backend.
    void PlayOneShot(const std::string& a_clip, float a_volume) final;
    std::vector<PlayedSound> TakePlayed() final;

protected:
    // Sounds one clip; the play is on the record already.
    virtual void SoundOneShot(const std::string& a_clip, float a_volume) = 0;

private:
    std::deque<PlayedSound> m_played;
};
