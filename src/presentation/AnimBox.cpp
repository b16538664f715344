/*
 * Applies up to three motions to one object each frame: a glide to a target position, a random
 * rotation jitter and a two-hump hop. ChangePos and Bounce only record what is wanted, and Update
 * does the moving. Glide and hop both write the position, the hop as an offset on whatever the
 * glide left, while the shake touches only the local rotation.
 */
#include "presentation/AnimBox.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/Scene.h"

namespace
{
constexpr float c_snapSqrDistance = 0.001f;
constexpr float c_shakeKeepAlive = 0.01f;
constexpr float c_shakeStepInterval = 0.05f;
} // namespace

void AnimBox::Start()
{
    m_startRot = GetObject().GetLocalRotation();
}

bool AnimBox::ChangePos(const std::string& a_pos)
{
    for (const AnimBoxPos& p : m_posis)
    {
        if (p.name != a_pos) continue;
        m_curTargetPos = p.pos;
        return true;
    }
    return false;
}

void AnimBox::Bounce(const Vec3& a_forwardDir, const Vec3& a_upDir, float a_speed, float a_height)
{
    m_bounceDir = a_forwardDir;
    m_bounceUpDir = a_upDir;
    m_bounceSpeed = a_speed;
    m_bounceHeight = a_height;
    m_bounceProgress = 0;
}

float AnimBox::DropSin(float a_rad) const
{
    // With height 2 and progress 1.5 the sine is -1, so h is -2 and the result is 1.
    const float h = MathF::Sin(a_rad * MathF::c_pi) * m_bounceHeight;
    return h >= 0 ? h : h * -0.5f;
}

void AnimBox::Update()
{
    SceneObject& self = GetObject();
    const float t = static_cast<float>(GetScene().GetTime().time);
    const float dt = GetScene().GetTime().deltaTime;

    // Renewed every frame while the flag is on, so the shake runs out by itself 0.01 s after the
    // last renewal.
    if (m_shake) m_shakeEndTime = t + c_shakeKeepAlive;

    if (m_curTargetPos != Vec3(0, 0, 0))
    {
        const Vec3 pos = self.GetPosition();
        const Vec3 d = m_curTargetPos - pos;
        if (d.SqrMagnitude() > c_snapSqrDistance)
        {
            // Deliberate fix: capped at the whole way, so one long frame cannot overshoot or diverge.
            const float step = std::min(m_speed * dt, 1.0f);
            // At speed 3 and a 0.02 s frame the step is 0.06 of what is left, so the glide slows
            // down as it nears the target.
            self.SetPosition(pos + d * step);
        }
        else
        {
            // A fractional step would never quite arrive, so the last 0.03 units or so are jumped.
            // Clearing the target makes IsMoving false.
            self.SetPosition(m_curTargetPos);
            m_curTargetPos = Vec3(0, 0, 0);
        }
    }

    if (t < m_shakeEndTime)
    {
        if (t > m_nextShakeTime)
        {
            const Vec3 r = Random::InsideUnitSphere();
            // Each jitter turns from the captured rotation, not from the previous jitter, so the
            // angles cannot add up.
            self.SetLocalRotation(m_startRot * Quat::Euler(r * m_shakeIntensity));
            m_nextShakeTime = t + c_shakeStepInterval;
        }
    }
    else if (!(self.GetLocalRotation() == m_startRot))
        self.SetLocalRotation(m_startRot);

    if (m_bounceProgress != -1)
    {
        // The last step ends exactly at 2, so the box lands where the hop meant it to; a step
        // past 2, or one more step from exactly 2, would leave it hanging above the ground.
        const float step = std::min(dt * m_bounceSpeed, 2.0f - m_bounceProgress);
        // Only the change in height is applied, so the hop's own vertical offsets cancel out
        // between progress 0 and 2.
        const float h0 = DropSin(m_bounceProgress);
        const float h1 = DropSin(m_bounceProgress + step);
        const float forward = m_bounceProgress < 1 ? step : step * 0.5f;
        self.SetPosition(self.GetPosition() + m_bounceDir * forward + m_bounceUpDir * (h0 - h1));
        m_bounceProgress += step;
        if (m_bounceProgress >= 2) m_bounceProgress = -1;
    }
}
