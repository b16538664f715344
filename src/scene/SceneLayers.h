// The scene's layers and sorting layers, in one table.
#pragma once

#include <array>
#include <string_view>

namespace SceneLayers
{
// Physics layers (what the pointer ray can hit).
inline constexpr int c_default = 0;
inline constexpr int c_ignoreRaycast = 2; // drop shadows, decoration
inline constexpr int c_ui = 5;            // text buttons, list rows
inline constexpr int c_buttons = 8;       // map, rest places, battlefield pieces
// The 3D button layer's mask: layers 5 and 8.
inline constexpr unsigned c_guiMask = (1u << c_ui) | (1u << c_buttons);

// Sorting layers, back to front.
inline constexpr std::array<std::string_view, 6> c_sortingLayers = {"Background", "Default", "Characters",
                                                                    "Effects",    "UI",      "Overlay"};
} // namespace SceneLayers
