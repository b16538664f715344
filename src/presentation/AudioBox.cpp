#include "presentation/AudioBox.h"

#include "platform/Log.h"
#include "platform/Scene.h"

bool AudioBox::Play(const std::string& a_clipName, float a_volScale)
{
    for (const NamedAudioClip& c : m_clips)
    {
        if (c.name != a_clipName) continue;
        // One-shots on the device overlap, so a second play of the same clip never cuts the first.
        GetScene().Audio().PlayOneShot(c.clip.empty() ? c.name : c.clip, a_volScale);
        return true;
    }
    Log::Warning("AudioBox: Sound not found: " + a_clipName);
    return false;
}
