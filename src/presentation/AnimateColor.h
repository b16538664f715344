// Pulses its sprite's tint from one colour to another and back, twice per cycle of 2 / speed seconds.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class SpriteView;

class AnimateColor : public ComponentT<AnimateColor>
{
public:
    // Editor-set.
    Color m_fromColor = Color::White();
    Color m_toColor = Color::Black();
    float m_speed = 0.1f;

    void Start() override;
    void Update() override;

    float GetProgress() const { return m_progress; }

private:
    float m_progress = 0;
    Handle<SpriteView> m_spriteRen;
};
