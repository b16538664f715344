/*
 * Records a frame as a list of Call entries between Begin() and End(), compares it with the list
 * last put on the canvas, and replays it only if something differs. The draw methods themselves
 * leave the canvas alone. Whatever changes how a call looks must therefore be part of Call or
 * m_frame, or the comparison would miss it. Images are loaded on first use, and text widths and
 * the vignette mask are kept between frames.
 */
#include "platform/web/WebRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/Log.h"
#include "platform/ResourceFolder.h"
#include "platform/web/WebGlue.h"

namespace
{
// The vignette is made this small once and stretched over the canvas: its shading is smooth.
constexpr int c_vignetteSize = 256;
// DejaVu Sans, the first face of the page's font list: line spacing and ascent per pixel of size.
constexpr float c_lineSkipPerPx = 2384.0f / 2048.0f;
constexpr float c_ascentPerPx = 1901.0f / 2048.0f;
constexpr int c_maxFontPx = 1000;
constexpr size_t c_maxWidths = 8192;

// A call in a colour; the canvas takes alpha as a fraction.
void Paint(int& a_r, int& a_g, int& a_b, float& a_a, const ColorBytes& a_c)
{
    a_r = a_c.r;
    a_g = a_c.g;
    a_b = a_c.b;
    a_a = static_cast<float>(a_c.a) / 255.0f;
}
} // namespace

WebRenderer::WebRenderer(const std::string& a_assetDir, const std::string& a_assetUrl)
{
    // The resource folder's files stand in for the served ones: same names, same sub-folders.
    for (const auto& [name, relative] : ResourceFolder::FindSprites(a_assetDir, "WebRenderer"))
        m_files.emplace(name, a_assetUrl + "/" + relative);
}

int WebRenderer::GetFontPx(float a_linePx)
{
    // For a line of 28 pixels, 28 / 1.164 is 24.05, so the size is 24; the clamp keeps tiny lines
    // from rounding to size 0.
    const int px = static_cast<int>(std::lround(a_linePx / c_lineSkipPerPx));
    return std::clamp(px, 1, c_maxFontPx);
}

int WebRenderer::ImageOf(const std::string& a_sprite)
{
    if (auto it = m_images.find(a_sprite); it != m_images.end()) return it->second;
    int id = -1;
    if (auto file = m_files.find(a_sprite); file != m_files.end())
        id = skirmora_image_load(file->second.c_str());
    // A sprite without a file is remembered as -1 too, so each name is looked up, and its load
    // asked for, only once.
    m_images[a_sprite] = id;
    return id;
}

float WebRenderer::Measure(const std::string& a_text, int a_px)
{
    // The size ends at the first slash, so slashes or digits in the text cannot make two entries
    // collide: size 12 with "3/4" gives "12/3/4".
    const std::string key = std::to_string(a_px) + '/' + a_text;
    if (auto it = m_widths.find(key); it != m_widths.end()) return it->second;
    // Dropping everything bounds the memory when texts keep changing; widths still needed are
    // measured again.
    if (m_widths.size() >= c_maxWidths) m_widths.clear();
    return m_widths[key] = static_cast<float>(skirmora_text_measure(a_text.c_str(), a_px));
}

void WebRenderer::Begin(const ColorBytes& a_background, int a_width, int a_height)
{
    m_calls.clear();
    // Art that arrived since draws now where a frame before had to leave it out.
    m_frame = {a_background.r, a_background.g, a_background.b, a_width, a_height, skirmora_image_epoch()};
}

void WebRenderer::End()
{
    // m_frame holds the image epoch taken in Begin(), so an image that arrived or failed forces a
    // redraw even when the calls are the same.
    if (m_frame == m_canvasFrame && m_calls == m_onCanvas)
    {
        ++m_skipped;
        return;
    }
    skirmora_frame_begin(m_frame[0], m_frame[1], m_frame[2]);
    for (const Call& call : m_calls)
        Replay(call);
    m_canvasFrame = m_frame;
    // The swap leaves the previous canvas list in m_calls, where its memory is reused; Begin()
    // clears it before the next frame.
    std::swap(m_calls, m_onCanvas);
    ++m_drawn;
}

void WebRenderer::SetClip(const std::optional<ClipRect>& a_clip)
{
    Call call;
    call.kind = Call::eKind::eClip;
    // Without a rectangle, the width of -1 lifts the clip set before. Clips are replayed in order
    // with the drawing, so they affect only the calls recorded after them.
    call.v = {0, 0, -1, -1};
    if (a_clip)
        call.v = {static_cast<float>(a_clip->x), static_cast<float>(a_clip->y),
                  static_cast<float>(a_clip->width), static_cast<float>(a_clip->height)};
    m_calls.push_back(std::move(call));
}

void WebRenderer::Replay(const Call& a_call)
{
    const auto& v = a_call.v;
    switch (a_call.kind)
    {
    case Call::eKind::eImage:
    {
        // A negative answer means there is no art, so the sprite's corners are filled with its
        // tint instead.
        if (skirmora_image_draw(a_call.image, a_call.r, a_call.g, a_call.b, a_call.a, v[0], v[1], v[2], v[3],
                                v[4], v[5]) >= 0)
            return; // drawn, or drawn once it has arrived
        const auto& q = a_call.q;
        skirmora_fill_quad(a_call.r, a_call.g, a_call.b, a_call.a, q[0], q[1], q[2], q[3], q[4], q[5], q[6],
                           q[7]);
        return;
    }
    case Call::eKind::eQuad:
        skirmora_fill_quad(a_call.r, a_call.g, a_call.b, a_call.a, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                           v[7]);
        return;
    case Call::eKind::eText:
        skirmora_text_draw(a_call.text.c_str(), a_call.px, a_call.r, a_call.g, a_call.b, a_call.a, v[0], v[1],
                           v[2], v[3]);
        return;
    case Call::eKind::eClip:
        skirmora_clip(v[0], v[1], v[2], v[3]);
        return;
    case Call::eKind::eVignette:
        if (m_vignette.empty()) m_vignette = SceneRenderer::VignetteMask(c_vignetteSize, c_vignetteSize);
        skirmora_vignette(m_vignette.data(), c_vignetteSize);
        return;
    }
}

void WebRenderer::DrawImage(const std::string& a_sprite, const Vec2 (&a_corners)[4], bool a_flipX,
                            bool a_flipY, const ColorBytes& a_color)
{
    const Vec2* c = a_corners;
    Call call;
    Paint(call.r, call.g, call.b, call.a, a_color);
    const std::array<float, 8> corners = {c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y};
    const int image = a_sprite.empty() ? -1 : ImageOf(a_sprite);
    if (image >= 0)
    {
        // The image's top left corner and its two edges on screen; mirroring swaps the corners.
        const int o0 = a_flipX ? (a_flipY ? 2 : 1) : (a_flipY ? 3 : 0);
        // Corners run top left, top right, bottom right, bottom left. For a 10 by 10 square at (0,
        // 0) with only a_flipX, corner 1 at (10, 0) becomes the origin, the x edge is (-10, 0) and
        // the y edge stays (0, 10).
        const int ox = a_flipX ? (a_flipY ? 3 : 0) : (a_flipY ? 2 : 1);
        const int oy = a_flipX ? (a_flipY ? 1 : 2) : (a_flipY ? 0 : 3);
        call.kind = Call::eKind::eImage;
        call.image = image;
        call.v = {
            c[o0].x, c[o0].y, c[ox].x - c[o0].x, c[ox].y - c[o0].y, c[oy].x - c[o0].x, c[oy].y - c[o0].y,
            0,       0};
        call.q = corners;
    }
    else
    {
        call.kind = Call::eKind::eQuad;
        call.v = corners;
    }
    m_calls.push_back(std::move(call));
}

void WebRenderer::FillQuad(const Vec2 (&a_corners)[4], const ColorBytes& a_color)
{
    const Vec2* c = a_corners;
    Call call;
    call.kind = Call::eKind::eQuad;
    Paint(call.r, call.g, call.b, call.a, a_color);
    call.v = {c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y};
    m_calls.push_back(std::move(call));
}

FontLine WebRenderer::GetFontLine(int a_size)
{
    const auto px = static_cast<float>(a_size);
    // Size 24 gives 27.94 and 22.28, rounded to a line of 28 and an ascent of 22 whole pixels.
    return {std::round(px * c_lineSkipPerPx), std::round(px * c_ascentPerPx)};
}

float WebRenderer::DrawText(const TextPlacement& a_place, float a_x, float a_baseline,
                            const std::string& a_text, int a_size, const ColorBytes& a_color)
{
    const float advance = Measure(a_text, a_size);
    // Empty or fully transparent text records no call but still advances, so what follows it keeps
    // its place.
    if (a_color.a > 0 && !a_text.empty())
    {
        const Vec2 at = a_place.ToScreen(a_x, a_baseline);
        const Vec2 axis = a_place.GetAxis();
        Call text;
        text.kind = Call::eKind::eText;
        text.text = a_text;
        text.px = a_size;
        Paint(text.r, text.g, text.b, text.a, a_color);
        text.v = {at.x, at.y, axis.x, axis.y, 0, 0, 0, 0};
        m_calls.push_back(std::move(text));
    }
    // Measured along the text's own line, before a_place maps it to the screen.
    return a_x + advance;
}

void WebRenderer::DrawVignette(int a_width, int a_height)
{
    (void)a_width;
    (void)a_height;
    // Needs no size, because the glue stretches the mask over the whole canvas.
    Call vignette;
    vignette.kind = Call::eKind::eVignette;
    m_calls.push_back(std::move(vignette));
}
