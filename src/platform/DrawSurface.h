// What a backend must provide for SceneRenderer to draw on it: clear, clip, an image, a filled quad,
// runs of text and the vignette. Everything above these (the draw list, clip areas, text layout,
// underlines, the vignette's shape) is SceneRenderer's, written once for every backend.
//
// Coordinates are target pixels, x right and y down. Quads list their corners as top left, top
// right, bottom right, bottom left of the unflipped image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Math.h"

class TextPlacement;

// A colour in bytes, as every backend draws it.
struct ColorBytes
{
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    static ColorBytes Of(const Color& a_color);
    bool operator==(const ColorBytes&) const = default;
};

// A clip rectangle in whole target pixels.
struct ClipRect
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ClipRect&) const = default;
};

// A font size's line in pixels, as the backend's fonts set it.
struct FontLine
{
    float height = 0; // line spacing
    float ascent = 0; // from the top of the line to the baseline
};

class DrawSurface
{
public:
    virtual ~DrawSurface() = default;

    // A frame of a_width x a_height begins, cleared to a_background (opaque).
    virtual void Begin(const ColorBytes& a_background, int a_width, int a_height) = 0;
    // The frame is complete.
    virtual void End() {}
    // Later draws stay inside the rectangle; none lifts the clip.
    virtual void SetClip(const std::optional<ClipRect>& a_clip) = 0;
    // The sprite's art over the quad, tinted; where it has no art, the quad filled with the colour.
    virtual void DrawImage(const std::string& a_sprite, const Vec2 (&a_corners)[4], bool a_flipX,
                           bool a_flipY, const ColorBytes& a_color) = 0;
    virtual void FillQuad(const Vec2 (&a_corners)[4], const ColorBytes& a_color) = 0;

    // False: no fonts, text is not drawn at all.
    virtual bool HasFonts() const { return true; }
    // The backend's font size whose line spacing comes closest to a_linePx.
    virtual int GetFontSize(float a_linePx) = 0;
    virtual FontLine GetFontLine(int a_size) = 0;
    // Width in pixels of a_text at a_size.
    virtual float GetTextWidth(const std::string& a_text, int a_size) = 0;
    // Draws a_text from block coordinate a_x on the baseline a_baseline of the placement (nothing
    // where the colour is clear); returns the x where it ends.
    virtual float DrawText(const TextPlacement& a_place, float a_x, float a_baseline,
                           const std::string& a_text, int a_size, const ColorBytes& a_color) = 0;

    // Darkens the target towards its edges; SceneRenderer::VignetteMask gives the shape.
    virtual void DrawVignette(int a_width, int a_height) = 0;
};
