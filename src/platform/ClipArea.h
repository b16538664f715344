// Clips what is drawn on its object and under it to a rectangle around the object (world units
// times the object's scale; unrotated).
//
// A screen (m_screen set) is the region in front of one camera view: its rectangle is the design
// size grown by the camera's growth (Camera::GetGrowth), so a tall phone sees the screen's own
// background above and below the design. Two grown screens side by side would overlap; between
// them the camera's place decides the seam: at rest in front of one, that one is whole, and the
// seam sweeps across as the camera glides to the other.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class ClipArea : public ComponentT<ClipArea>
{
public:
    Vec2 m_size{10, 10}; // editor-set; for a screen the design size
    bool m_screen = false;
    float m_trimBottom = 0; // world units left out at the bottom (a list shows whole rows only)
};
