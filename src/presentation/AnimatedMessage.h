// A short message that grows, stays and removes itself.
#pragma once

#include <string>

#include "platform/Component.h"

class AnimatedMessage : public ComponentT<AnimatedMessage>
{
public:
    // Editor-set on the template; m_message is set by the caller before the creation step.
    std::string m_message = "Hello World!";
    float m_animDuration = 1; // seconds of growing
    float m_idleDuration = 1; // seconds it then stays
    float m_targetScale = 1;

    void Start() override;
    void Update() override;
    float GetProgress() const { return m_progress; }

private:
    float m_progress = 0; // seconds since the first frame update
};
