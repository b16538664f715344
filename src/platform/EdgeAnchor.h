// Keeps its object at an edge of the screen it lies on (the nearest ClipArea screen above it): when
// the camera shows more than the design (Camera::GetGrowth), the object moves out by the extra, so
// a top bar stays at the top edge of a tall phone. Follows every change of the screen's shape.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class EdgeAnchor : public ComponentT<EdgeAnchor>
{
public:
    // Editor-set: -1, 0 or 1 per axis (x: left, none, right; y: bottom, none, top).
    Vec2 m_edge{0, 1};
    // Editor-set: the object's sprite, collider and clip area grow by this many times the extra on
    // each side (1: to both edges; 0.5 with an edge of -0.5: the top stays, the bottom follows).
    Vec2 m_grow{0, 0};

    void Start() override;
    void LateUpdate() override;

    // How far the object stands from its place in the design, in world units.
    Vec2 GetOffset() const { return m_offset; }

private:
    void Place();

    Vec3 m_startPos;
    Vec2 m_startSize, m_startBox, m_startClip; // the sprite's, collider's and clip's size at creation
    Vec2 m_designHalf;                         // the screen's design half size, world units
    Vec2 m_offset, m_extra;
};
