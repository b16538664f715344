/*
 * Tests a world ray against the box by moving the ray into the object's local space, where the box
 * is aligned with the axes. Distances remain in world units throughout.
 */
#include "platform/BoxCollider.h"

#include <cmath>
#include <limits>

#include "platform/SceneObject.h"

Vec3 BoxCollider::GetWorldCenter() const
{
    return GetObject().TransformPoint(m_center);
}

std::optional<RaycastHit> BoxCollider::Intersect(const Ray& a_ray) const
{
    // Transforming two points instead of the direction lets their difference carry the object's
    // rotation and scale.
    const SceneObject& o = GetObject();
    return IntersectLocal(a_ray, o.InverseTransformPoint(a_ray.origin),
                          o.InverseTransformPoint(a_ray.origin + a_ray.direction));
}

std::optional<RaycastHit> BoxCollider::IntersectLocal(const Ray& a_ray, const Vec3& a_origin,
                                                      const Vec3& a_ahead) const
{
    const SceneObject& o = GetObject();
    // In the box's local space it is an axis-aligned box (slab test).
    const Vec3 origin = a_origin;
    const Vec3 dir = a_ahead - origin; // one world unit of the ray, in local units
    // The absolute size keeps lo below hi when a size is negative.
    const float lo[3] = {m_center.x - std::fabs(m_size.x) * 0.5f, m_center.y - std::fabs(m_size.y) * 0.5f,
                         m_center.z - std::fabs(m_size.z) * 0.5f};
    const float hi[3] = {m_center.x + std::fabs(m_size.x) * 0.5f, m_center.y + std::fabs(m_size.y) * 0.5f,
                         m_center.z + std::fabs(m_size.z) * 0.5f};
    const float org[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    // NaN fails every comparison below and would pass as a hit.
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return std::nullopt;

    // Starting at 0 rules out boxes behind the origin; an origin inside the box hits at distance
    // 0.
    float tMin = 0, tMax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to this slab never crosses its planes, so it must already lie between
        // them; dividing would give infinity or NaN.
        if (d[i] == 0)
        {
            if (org[i] < lo[i] || org[i] > hi[i]) return std::nullopt;
            continue;
        }
        // With origin z -5, direction z 1 and a slab from -0.05 to 0.05, the ray enters at 4.95
        // and leaves at 5.05.
        float t0 = (lo[i] - org[i]) / d[i], t1 = (hi[i] - org[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return std::nullopt;
    }
    RaycastHit hit;
    hit.object = const_cast<SceneObject*>(&o);
    hit.distance = tMin; // t counts world units, since dir is one world unit long
    hit.point = a_ray.origin + a_ray.direction * tMin;
    return hit;
}
