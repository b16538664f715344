// The one sound player: plays a named clip once at a volume factor; plays may overlap.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"

struct NamedAudioClip
{
    std::string name;
    std::string clip; // the packaged clip's name; empty: the same as name

    NamedAudioClip() = default;
    NamedAudioClip(std::string a_name, std::string a_clip) : name(std::move(a_name)), clip(std::move(a_clip))
    {
    }
};

class AudioBox : public ComponentT<AudioBox>
{
public:
    std::vector<NamedAudioClip> m_clips; // editor-set

    // Plays the first clip named exactly a_clipName once, a_volScale (0..1) scaling this play only.
    // False, with a log line, when no clip has that name.
    bool Play(const std::string& a_clipName, float a_volScale);
};
