/*
 * Queues each play before sounding it, dropping the oldest at the limit, until TakePlayed moves
 * the plays out and empties the queue.
 */
#include "platform/RecordingAudio.h"

void RecordingAudio::PlayOneShot(const std::string& a_clip, float a_volume)
{
    if (m_played.size() >= c_maxRecorded) m_played.pop_front();
    m_played.push_back({a_clip, a_volume});
    SoundOneShot(a_clip, a_volume);
}

std::vector<PlayedSound> RecordingAudio::TakePlayed()
{
    std::vector<PlayedSound> out(std::make_move_iterator(m_played.begin()),
                                 std::make_move_iterator(m_played.end()));
    m_played.clear();
    return out;
}
