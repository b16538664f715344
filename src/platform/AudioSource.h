// A sound attached to an object: Play() plays its clip once through the scene's audio device.
#pragma once

#include <string>

#include "platform/Component.h"

class AudioSource : public ComponentT<AudioSource>
{
public:
    std::string m_clip; // editor-set
    float m_volume = 1; // editor-set factor

    void Play();
};
