/*
 * Turns a scene, as its main camera sees it, into calls on a drawing surface. Draw begins the
 * surface with a background color, goes through the collected items in order, changes the clip
 * when an item needs a different one, and passes each item to the sprite or the text path before
 * ending the surface. Text is laid out with widths measured by that same surface, then drawn run
 * by run with underlines. The vignette's darkness can also be computed as a byte mask.
 */
#include "platform/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/DrawList.h"
#include "platform/MeshText.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLayout.h"

namespace
{
float Smoothstep(float a_from, float a_to, float a_v)
{
    // The ends must differ, or this divides by zero. Clamping holds the result at 0 or 1 outside
    // them; a quarter of the way in gives 0.0625 * 2.5 = 0.156.
    const float t = MathF::Clamp01((a_v - a_from) / (a_to - a_from));
    return t * t * (3 - 2 * t);
}
} // namespace

ColorBytes ColorBytes::Of(const Color& a_color)
{
    // Clamped before scaling so that an out-of-range channel cannot wrap around in the byte; 0.5
    // becomes 127.5 and rounds to 128.
    auto byte = [](float a_v)
    { return static_cast<std::uint8_t>(std::lround(MathF::Clamp01(a_v) * 255.0f)); };
    return {byte(a_color.r), byte(a_color.g), byte(a_color.b), byte(a_color.a)};
}

ClipRect SceneRenderer::ToPixels(const PixelRect& a_rect)
{
    return {static_cast<int>(a_rect.x0), static_cast<int>(a_rect.y0), static_cast<int>(a_rect.x1 - a_rect.x0),
            static_cast<int>(a_rect.y1 - a_rect.y0)};
}

void SceneRenderer::Draw(const Scene& a_scene, int a_width, int a_height)
{
    const Camera* camera = a_scene.GetMainCamera();
    ColorBytes background = ColorBytes::Of(camera ? camera->m_background : Color::Black());
    background.a = 255;
    m_surface.Begin(background, a_width, a_height);
    // With no view the frame is still begun and ended, showing just the background. The branch
    // below reads camera unchecked, so it relies on Of giving no view for a null camera.
    const std::optional<ScreenView> view = ScreenView::Of(camera, a_width, a_height);
    if (view)
    {
        std::optional<PixelRect> clip;
        for (const DrawItem& item : DrawList::Collect(a_scene))
        {
            const std::optional<PixelRect> itemClip = view->ClipFor(item.GetObject());
            // Skipped before clip is updated, so clip keeps matching what the surface was last
            // given.
            if (itemClip && itemClip->IsEmpty()) continue;
            if (itemClip != clip)
                m_surface.SetClip(itemClip ? std::optional<ClipRect>(ToPixels(*itemClip)) : std::nullopt);
            clip = itemClip;
            if (item.sprite)
                DrawSprite(*view, *item.sprite);
            else
                DrawText(*view, item.GetObject(), TextBlock::Of(item));
        }
        // Lifts the last item's clip so that it does not cut off the vignette.
        if (clip) m_surface.SetClip(std::nullopt);
        if (camera->m_vignette) m_surface.DrawVignette(a_width, a_height);
    }
    m_surface.End();
}

float SceneRenderer::MeasureText(const std::string& a_text, float a_linePx)
{
    // Picks the font size from the line height just as DrawText does, so layout and drawing agree
    // on widths.
    return m_surface.GetTextWidth(a_text, m_surface.GetFontSize(a_linePx));
}

void SceneRenderer::DrawSprite(const ScreenView& a_view, const SpriteView& a_sprite)
{
    const ColorBytes color = ColorBytes::Of(a_sprite.m_color);
    Vec2 corners[4];
    // Tested after rounding to a byte, so an alpha under about 0.002 also draws nothing.
    if (color.a == 0 || !a_view.SpriteCorners(a_sprite, corners)) return;
    m_surface.DrawImage(a_sprite.m_sprite, corners, a_sprite.m_flipX, a_sprite.m_flipY, color);
}

void SceneRenderer::DrawText(const ScreenView& a_view, const SceneObject& a_object, const TextBlock& a_block)
{
    if (!m_surface.HasFonts()) return;
    TextPlacement place;
    if (!place.Begin(a_view, a_object, a_block, c_minLinePx)) return;
    if (!place.Layout([this](const std::string& a_text, float a_linePx)
                      { return MeasureText(a_text, a_linePx); }))
        return;
    const float linePx = place.GetLinePx();
    const int size = m_surface.GetFontSize(linePx);

    const FontLine font = m_surface.GetFontLine(size);
    // Centers the font's height in the line, then goes down to the baseline: a 40 px line with
    // height 30 and ascent 24 gives 5 + 24 = 29.
    const float baselineDrop = (linePx - font.height) / 2 + font.ascent;
    const float underlineH = std::max(1.0f, std::round(linePx * c_underlineThickness));
    const std::vector<TextLine>& lines = place.GetLines();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const float baseline = place.GetLineTop(i) + baselineDrop;
        float x = place.GetLineStart(i);
        for (const RichTextRun& piece : lines[i].pieces)
        {
            const ColorBytes color = ColorBytes::Of(piece.color);
            const float from = x;
            // The returned x is where the next run starts, so a fully transparent run still takes
            // up its width but gets no underline.
            x = m_surface.DrawText(place, x, baseline, piece.text, size, color);
            if (a_block.underline && color.a > 0 && x > from)
            {
                Vec2 quad[4];
                place.Rect(from, baseline + std::max(1.0f, linePx * c_underlineGap), x - from, underlineH,
                           quad);
                m_surface.FillQuad(quad, color);
            }
        }
    }
}

std::vector<std::uint8_t> SceneRenderer::VignetteMask(int a_width, int a_height)
{
    std::vector<std::uint8_t> mask;
    // Also keeps negative sizes from turning huge in the size_t casts below.
    if (a_width <= 0 || a_height <= 0) return mask;
    mask.reserve(static_cast<size_t>(a_width) * static_cast<size_t>(a_height));
    for (int y = 0; y < a_height; ++y)
        for (int x = 0; x < a_width; ++x)
        {
            // Samples pixel centers on a -1 to 1 scale: with width 4, x = 0 gives -0.75 and x = 3
            // gives 0.75. Each axis is scaled by its own size, so the shading is elliptical on a
            // frame that is not square.
            const float nx = (static_cast<float>(x) + 0.5f) / static_cast<float>(a_width) * 2 - 1;
            const float ny = (static_cast<float>(y) + 0.5f) / static_cast<float>(a_height) * 2 - 1;
            const float dark = Smoothstep(c_vignetteInner, c_vignetteOuter, std::sqrt(nx * nx + ny * ny));
            // Bytes are stored row by row, 0 where there is no darkening. The product must stay
            // within 255, so c_vignetteDarkest may not exceed 1.
            mask.push_back(static_cast<std::uint8_t>(std::lround(dark * c_vignetteDarkest * 255)));
        }
    return mask;
}
