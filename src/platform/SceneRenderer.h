// Draws a scene through its main camera on a DrawSurface: the background, the draw list back to
// front inside the clip areas, sprites, rich-text labels and mesh texts (laid out by TextPlacement at
// the surface's font sizes, underlined where asked) and the vignette. Every backend draws through
// this one renderer, so desktop and browser place everything alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DrawSurface.h"
#include "platform/ScreenView.h"

class Scene;
class SceneObject;
class SpriteView;

class SceneRenderer
{
public:
    static constexpr float c_minLinePx = 2;        // smaller text is unreadable: not drawn
    static constexpr float c_underlineGap = 0.07f; // below the baseline, in line heights
    static constexpr float c_underlineThickness = 0.06f;
    static constexpr float c_vignetteInner = 0.55f; // clear inside this radius (1 = the middle of an edge)
    static constexpr float c_vignetteOuter = 1.45f;
    static constexpr float c_vignetteDarkest = 0.8f;

    explicit SceneRenderer(DrawSurface& a_surface) : m_surface(a_surface) {}

    // One frame of a_width x a_height pixels.
    void Draw(const Scene& a_scene, int a_width, int a_height);
    // Width in pixels of a line at a_linePx, at the font size Draw picks for it.
    float MeasureText(const std::string& a_text, float a_linePx);

    // The vignette's opacity (0 clear .. 255) per pixel of a a_width x a_height target, rows top
    // down. The ellipse touches every edge of the target, whatever its shape.
    static std::vector<std::uint8_t> VignetteMask(int a_width, int a_height);
    // The whole pixels a clip rectangle covers.
    static ClipRect ToPixels(const PixelRect& a_rect);

private:
    void DrawSprite(const ScreenView& a_view, const SpriteView& a_sprite);
    void DrawText(const ScreenView& a_view, const SceneObject& a_object, const TextBlock& a_block);

    DrawSurface& m_surface;
};
