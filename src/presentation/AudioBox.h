// The one sound player: plays a named clip once at a volume factor; plays may overlap.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

struct NamedAudioClip
{
    std::string name;
    std::string clip; // the packaged clip's name
};

class AudioBox : public ComponentT<AudioBox>
{
public:
    std::vector<NamedAudioClip> m_clips; // editor-set

    // Plays the first clip named a_clipName; false (and a log line) when there is none.
    bool Play(const std::string& a_clipName, float a_volScale);
};
