// Spins its object about the local axes; each copy a little faster or slower than the next.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class Rotate : public ComponentT<Rotate>
{
public:
    // Editor-set.
    Vec3 m_rotationPerSec{0, 180, 0}; // degrees per second about the local axes
    float m_randomizePercent = 0.1f;  // width of the random speed factor around 1

    void Start() override;
    void Update() override;
};
