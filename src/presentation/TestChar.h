// Asks a character for one clip every frame: a way to look at a single clip in a scene.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

class CharAnim;

class TestChar : public ComponentT<TestChar>
{
public:
    // Editor-set.
    std::string m_anim = "dead";
    Handle<CharAnim> m_char; // none: does nothing

    void Update() override;
};
