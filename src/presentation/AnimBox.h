// A box driven from code: glides to named positions, shakes, and makes a two-hump hop.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "presentation/AnimBoxPos.h"

class AnimBox : public ComponentT<AnimBox>
{
public:
    // Editor-set.
    bool m_shake = false;       // shakes for as long as this stays on
    float m_speed = 3;          // fraction of the remaining way glided per second
    float m_shakeIntensity = 1; // largest shake angle in degrees about each axis
    std::vector<AnimBoxPos> m_posis;
    // Engine time until which the box shakes; callers may set it directly.
    float m_shakeEndTime = 0;

    void Start() override;
    void Update() override;

    // Glides to the first position named a_pos; false (nothing changes) when there is none. A
    // position at the origin stops the glide instead: (0, 0, 0) is the "no glide" value.
    bool ChangePos(const std::string& a_pos);
    void Shake(float a_endTime) { m_shakeEndTime = a_endTime; }
    // Starts a hop: the first hump a_height high, the second half as high at half the forward speed.
    void Bounce(const Vec3& a_forwardDir, const Vec3& a_upDir, float a_speed, float a_height);
    bool IsMoving() const { return m_curTargetPos != Vec3(0, 0, 0); }
    // Hop height at progress a_rad (0..2): the second hump points the same way, half as high.
    float DropSin(float a_rad) const;

    const Vec3& GetTargetPos() const { return m_curTargetPos; }
    float GetBounceProgress() const { return m_bounceProgress; }
    const Quat& GetStartRotation() const { return m_startRot; }

private:
    Vec3 m_curTargetPos{0, 0, 0};
    float m_nextShakeTime = 0;
    Quat m_startRot;
    Vec3 m_bounceDir{0, 0, 0};
    Vec3 m_bounceUpDir{0, 0, 0};
    float m_bounceSpeed = 0;
    float m_bounceHeight = 0;
    float m_bounceProgress = -1; // -1: no hop
};
