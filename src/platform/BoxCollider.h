// A box the pointer ray can hit, in its object's local space (follows position, rotation, scale).
#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Scene.h"

class BoxCollider : public ComponentT<BoxCollider>
{
public:
    Vec3 m_center;           // editor-set, local units
    Vec3 m_size{1, 1, 0.1f}; // editor-set, local units

    // The world hit point and its distance along the ray, when the ray meets the box.
    std::optional<RaycastHit> Intersect(const Ray& a_ray) const;
    // The same, given the ray's origin and the point one world unit along it in local space.
    std::optional<RaycastHit> IntersectLocal(const Ray& a_ray, const Vec3& a_origin,
                                             const Vec3& a_ahead) const;
    Vec3 GetWorldCenter() const;
};
