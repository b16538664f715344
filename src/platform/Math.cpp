#include "platform/Math.h"

Quat Quat::AngleAxis(float a_deg, const Vec3& a_axis)
{
    const float len = a_axis.Magnitude();
    if (len == 0) return Identity();
    const float half = a_deg * MathF::c_deg2Rad * 0.5f;
    const float s = std::sin(half) / len;
    return {a_axis.x * s, a_axis.y * s, a_axis.z * s, std::cos(half)};
}

Quat Quat::Euler(float a_x, float a_y, float a_z)
{
    // Applied to a vector: z first, then x, then y, i.e. q = qy * qx * qz.
    const Quat qx = AngleAxis(a_x, {1, 0, 0});
    const Quat qy = AngleAxis(a_y, {0, 1, 0});
    const Quat qz = AngleAxis(a_z, {0, 0, 1});
    return qy * qx * qz;
}

Quat Quat::operator*(const Quat& o) const
{
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(const Vec3& v) const
{
    const Vec3 u{x, y, z};
    const Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Vec3 Quat::EulerAngles() const
{
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const float m12 = 2 * (y * z - w * x); // row 1, column 2 of the rotation matrix
    const float sx = MathF::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999f)
    {
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    }
    else
    {
        ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
        ez = 0;
    }
    auto wrap = [](float deg)
    {
        float d = std::fmod(deg, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(ex * MathF::c_rad2Deg), wrap(ey * MathF::c_rad2Deg), wrap(ez * MathF::c_rad2Deg)};
}
