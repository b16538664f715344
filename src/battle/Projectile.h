// A shot in flight: flies from the shooter to the target on an arc one unit high, then vanishes.
// It only shows the shot; the damage was dealt when it was fired.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class SpriteView;

class Projectile : public ComponentT<Projectile>
{
public:
    int m_spriteId = 0;
    float m_speed = 5; // flight progress per second: every flight takes 0.2 s
    Vec3 m_fromPos;
    Vec3 m_toPos;

    void Start() override;
    void Update() override;

    float GetProgress() const { return m_progress; }
    float GetDistance() const { return m_distance; }

private:
    float m_distance = 0;
    float m_progress = 0;
    Handle<SpriteView> m_spriteRen;
};
