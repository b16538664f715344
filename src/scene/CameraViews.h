// The six fixed camera views; every screen lies in front of one of them.
#pragma once

#include <array>

#include "platform/Math.h"

struct CameraView
{
    const char* name; // as the automation reports it
    Vec3 position;
};

namespace CameraViews
{
inline constexpr Vec3 c_ingame{0, 0, -10};
inline constexpr Vec3 c_menu{0, 100, -10};
inline constexpr Vec3 c_inventory{0, -100, -10};
inline constexpr Vec3 c_battle{178, 0, -10};
inline constexpr Vec3 c_popup{-178, 0, -10};
inline constexpr Vec3 c_end{-178, -100, -10};

inline constexpr std::array<CameraView, 6> c_all = {{{"ingame", c_ingame},
                                                     {"menu", c_menu},
                                                     {"inventory", c_inventory},
                                                     {"battle", c_battle},
                                                     {"popup", c_popup},
                                                     {"end", c_end}}};

// The scene is laid out for portrait 9:16 and holds from 9:21 to 3:4: narrower screens see more
// height, wider ones more width.
inline constexpr float c_designAspect = 9.0f / 16.0f;
inline constexpr float c_narrowestAspect = 9.0f / 21.0f;
inline constexpr float c_widestAspect = 3.0f / 4.0f;

inline constexpr float c_orthoSize = 50;      // every view but the battle
inline constexpr float c_battleOrthoSize = 5; // the battlefield is seen close up

// Two camera positions are the same view within 1e-5 units.
inline bool Same(const Vec3& a_a, const Vec3& a_b)
{
    return (a_a - a_b).SqrMagnitude() < 1e-10f;
}
} // namespace CameraViews
