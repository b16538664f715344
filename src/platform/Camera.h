// Orthographic camera looking along its object's forward axis (+z unrotated). The orthographic size
// is half the visible height in world units; the visible width follows the screen's aspect.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Scene.h"

class Camera : public ComponentT<Camera>
{
public:
    float m_orthographicSize = 5; // editor-set
    bool m_vignette = false;      // the vignette effect is drawn while on
    Color m_background{0.1f, 0.1f, 0.12f, 1};

    // Screen width / height; 9/16 when the screen has no height.
    float GetAspect() const;
    // Screen pixels (origin bottom left; z = distance in front of the camera) to world units.
    Vec3 ScreenToWorldPoint(const Vec3& a_screen) const;
    Vec3 WorldToScreenPoint(const Vec3& a_world) const;
    Ray ScreenPointToRay(const Vec3& a_screen) const;
    // Half extents of the visible rectangle in world units.
    Vec2 GetHalfExtents() const;
};
