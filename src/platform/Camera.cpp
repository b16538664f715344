/*
 * Maps between screen pixels and world units for an orthographic view. The mappings rest on
 * GetHalfExtents, which in turn takes the aspect from the input state's screen size.
 */
#include "platform/Camera.h"

#include "platform/InputState.h"
#include "platform/SceneObject.h"

float Camera::GetAspect() const
{
    const InputState& in = GetScene().Input();
    // A missing width falls back too, so the aspect stays above zero and can be divided by.
    if (in.GetScreenHeight() <= 0 || in.GetScreenWidth() <= 0) return 9.0f / 16.0f;
    return static_cast<float>(in.GetScreenWidth()) / static_cast<float>(in.GetScreenHeight());
}

Vec2 Camera::GetGrowth() const
{
    const float aspect = GetAspect();
    if (m_designAspect <= 0) return {1, 1};
    // Design 9:16 on a 9:18 screen: 0.5625 / 0.5 shows 1.125 times the height.
    if (aspect < m_designAspect) return {1, m_designAspect / aspect};
    return {aspect / m_designAspect, 1};
}

Vec2 Camera::GetHalfExtents() const
{
    const float aspect = GetAspect();
    if (m_designAspect > 0 && aspect < m_designAspect)
    {
        // Must agree with GetGrowth: size 5 in that case gives a half width of 2.8125 and a half
        // height of 5.625, which is 5 * 1.125.
        const float halfWidth = m_orthographicSize * m_designAspect;
        return {halfWidth, halfWidth / aspect};
    }
    return {m_orthographicSize * aspect, m_orthographicSize};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& a_screen) const
{
    const InputState& in = GetScene().Input();
    const float w = in.GetScreenWidth() > 0 ? static_cast<float>(in.GetScreenWidth()) : 1.0f;
    const float h = in.GetScreenHeight() > 0 ? static_cast<float>(in.GetScreenHeight()) : 1.0f;
    const Vec2 half = GetHalfExtents();
    const Vec3 offset{(a_screen.x / w * 2.0f - 1.0f) * half.x, (a_screen.y / h * 2.0f - 1.0f) * half.y,
                      a_screen.z};
    return GetObject().GetPosition() + GetObject().GetRotation() * offset;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& a_world) const
{
    const InputState& in = GetScene().Input();
    // Undoes ScreenToWorldPoint in reverse order: position first, then rotation.
    const Vec3 local = GetObject().GetRotation().Inverse() * (a_world - GetObject().GetPosition());
    const Vec2 half = GetHalfExtents();
    const float w = static_cast<float>(in.GetScreenWidth()), h = static_cast<float>(in.GetScreenHeight());
    return {(local.x / half.x + 1.0f) * 0.5f * w, (local.y / half.y + 1.0f) * 0.5f * h, local.z};
}

Ray Camera::ScreenPointToRay(const Vec3& a_screen) const
{
    // Rays start in the camera's own plane and run parallel, as the view has no perspective.
    return {ScreenToWorldPoint({a_screen.x, a_screen.y, 0}), GetObject().GetRotation() * Vec3(0, 0, 1)};
}
