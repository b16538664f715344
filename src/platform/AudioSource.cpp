/*
 * Plays the clip at its volume; an empty name plays nothing.
 */
#include "platform/AudioSource.h"

#include "platform/Scene.h"

void AudioSource::Play()
{
    if (!m_clip.empty()) GetScene().Audio().PlayOneShot(m_clip, m_volume);
}
