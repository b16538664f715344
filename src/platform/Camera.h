// Orthographic camera looking along its object's forward axis (+z unrotated). The orthographic size
// is half the visible height in world units; the visible width follows the screen's aspect. With a
// design aspect set, a screen narrower than it keeps the design width and sees more height instead,
// so nothing at the sides is lost on a tall phone.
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
    float m_designAspect = 0; // width / height the scene is laid out for; 0: always keep the height
    // Texts are drawn up to this many times their size, as far as their layout box has room (the
    // player's text size).
    float m_textScale = 1;

    // Screen width / height; 9/16 when the screen has no height.
    float GetAspect() const;
    // Screen pixels (origin bottom left; z = distance in front of the camera) to world units.
    Vec3 ScreenToWorldPoint(const Vec3& a_screen) const;
    Vec3 WorldToScreenPoint(const Vec3& a_world) const;
    Ray ScreenPointToRay(const Vec3& a_screen) const;
    // Half extents of the visible rectangle in world units.
    Vec2 GetHalfExtents() const;
    // How many times the design's width and height the screen shows (1 on the design aspect; the
    // width grows on a wider screen, the height on a narrower one). Independent of the size.
    Vec2 GetGrowth() const;
};
