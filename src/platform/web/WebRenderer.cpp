#include "platform/web/WebRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/Camera.h"
#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/MeshText.h"
#include "platform/ResourceFolder.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLayout.h"
#include "platform/web/WebGlue.h"

namespace
{
constexpr float c_minLinePx = 2;        // smaller text is unreadable: not drawn
constexpr float c_underlineGap = 0.07f; // below the baseline, in line heights
constexpr float c_underlineThickness = 0.06f;
constexpr int c_vignetteSize = 256;
constexpr float c_vignetteInner = 0.55f; // clear inside this radius (1 = the middle of an edge)
constexpr float c_vignetteOuter = 1.45f;
constexpr float c_vignetteDarkest = 0.8f;
// DejaVu Sans, the first face of the page's font list: line spacing and ascent per pixel of size.
constexpr float c_lineSkipPerPx = 2384.0f / 2048.0f;
constexpr float c_ascentPerPx = 1901.0f / 2048.0f;
constexpr int c_maxFontPx = 1000;
constexpr size_t c_maxWidths = 8192;

struct Rgba
{
    int r, g, b;
    float a;
};

Rgba ToRgba(const Color& a_c)
{
    auto byte = [](float a_v) { return static_cast<int>(std::lround(MathF::Clamp01(a_v) * 255.0f)); };
    return {byte(a_c.r), byte(a_c.g), byte(a_c.b), static_cast<float>(byte(a_c.a)) / 255.0f};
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
    const int px = static_cast<int>(std::lround(a_linePx / c_lineSkipPerPx));
    return std::clamp(px, 1, c_maxFontPx);
}

int WebRenderer::ImageOf(const std::string& a_sprite)
{
    if (auto it = m_images.find(a_sprite); it != m_images.end()) return it->second;
    int id = -1;
    if (auto file = m_files.find(a_sprite); file != m_files.end())
        id = skirmora_image_load(file->second.c_str());
    m_images[a_sprite] = id;
    return id;
}

float WebRenderer::Measure(const std::string& a_text, int a_px)
{
    const std::string key = std::to_string(a_px) + '/' + a_text;
    if (auto it = m_widths.find(key); it != m_widths.end()) return it->second;
    if (m_widths.size() >= c_maxWidths) m_widths.clear();
    return m_widths[key] = static_cast<float>(skirmora_text_measure(a_text.c_str(), a_px));
}

void WebRenderer::Draw(const Scene& a_scene, int a_width, int a_height)
{
    const Camera* camera = a_scene.GetMainCamera();
    const Rgba bg = ToRgba(camera ? camera->m_background : Color::Black());
    m_calls.clear();
    const std::optional<ScreenView> view = ScreenView::Of(camera, a_width, a_height);
    if (view)
    {
        std::optional<PixelRect> clip;
        auto setClip = [&](const std::optional<PixelRect>& a_clip)
        {
            Call call;
            call.kind = Call::eKind::eClip;
            call.v = {0, 0, -1, -1};
            if (a_clip) call.v = {a_clip->x0, a_clip->y0, a_clip->x1 - a_clip->x0, a_clip->y1 - a_clip->y0};
            m_calls.push_back(std::move(call));
            clip = a_clip;
        };
        for (const DrawItem& item : DrawList::Collect(a_scene))
        {
            const std::optional<PixelRect> itemClip = view->ClipFor(item.GetObject());
            if (itemClip && itemClip->IsEmpty()) continue;
            if (itemClip != clip) setClip(itemClip);
            if (item.sprite)
                DrawSprite(*view, *item.sprite);
            else
                DrawText(*view, item.GetObject(), TextBlock::Of(item));
        }
        if (clip) setClip(std::nullopt);
        if (camera->m_vignette)
        {
            Call vignette;
            vignette.kind = Call::eKind::eVignette;
            m_calls.push_back(std::move(vignette));
        }
    }
    // Art that arrived since draws now where a frame before had to leave it out.
    const std::array<int, 6> frame = {bg.r, bg.g, bg.b, a_width, a_height, skirmora_image_epoch()};
    if (frame == m_canvasFrame && m_calls == m_onCanvas)
    {
        ++m_skipped;
        return;
    }
    skirmora_frame_begin(bg.r, bg.g, bg.b);
    for (const Call& call : m_calls)
        Replay(call);
    m_canvasFrame = frame;
    std::swap(m_calls, m_onCanvas);
    ++m_drawn;
}

void WebRenderer::Replay(const Call& a_call) const
{
    const auto& v = a_call.v;
    switch (a_call.kind)
    {
    case Call::eKind::eImage:
    {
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
        skirmora_vignette(c_vignetteSize, c_vignetteInner, c_vignetteOuter, c_vignetteDarkest);
        return;
    }
}

void WebRenderer::DrawSprite(const ScreenView& a_view, const SpriteView& a_sprite)
{
    const Rgba color = ToRgba(a_sprite.m_color);
    Vec2 c[4];
    if (color.a <= 0 || !a_view.SpriteCorners(a_sprite, c)) return;

    Call call;
    call.r = color.r;
    call.g = color.g;
    call.b = color.b;
    call.a = color.a;
    const std::array<float, 8> corners = {c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y};
    const int image = a_sprite.m_sprite.empty() ? -1 : ImageOf(a_sprite.m_sprite);
    if (image >= 0)
    {
        // The image's top left corner and its two edges on screen; mirroring swaps the corners.
        const int o0 = a_sprite.m_flipX ? (a_sprite.m_flipY ? 2 : 1) : (a_sprite.m_flipY ? 3 : 0);
        const int ox = a_sprite.m_flipX ? (a_sprite.m_flipY ? 3 : 0) : (a_sprite.m_flipY ? 2 : 1);
        const int oy = a_sprite.m_flipX ? (a_sprite.m_flipY ? 1 : 2) : (a_sprite.m_flipY ? 0 : 3);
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

void WebRenderer::DrawText(const ScreenView& a_view, const SceneObject& a_object, const TextBlock& a_block)
{
    TextPlacement place;
    if (!place.Begin(a_view, a_object, a_block, c_minLinePx)) return;
    if (!place.Layout([&](const std::string& a_text, float a_linePx)
                      { return Measure(a_text, GetFontPx(a_linePx)); }))
        return;
    const float linePx = place.GetLinePx();
    const int px = GetFontPx(linePx);

    const Vec2 axis = place.GetAxis();
    const float fontHeight = std::round(static_cast<float>(px) * c_lineSkipPerPx);
    const float baselineDrop = (linePx - fontHeight) / 2 + std::round(static_cast<float>(px) * c_ascentPerPx);
    const float underlineH = std::max(1.0f, std::round(linePx * c_underlineThickness));
    const std::vector<TextLine>& lines = place.GetLines();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const float baseline = place.GetLineTop(i) + baselineDrop;
        float x = place.GetLineStart(i);
        for (const RichTextRun& piece : lines[i].pieces)
        {
            const Rgba color = ToRgba(piece.color);
            const float advance = Measure(piece.text, px);
            if (color.a > 0 && !piece.text.empty())
            {
                const Vec2 at = place.ToScreen(x, baseline);
                Call text;
                text.kind = Call::eKind::eText;
                text.text = piece.text;
                text.px = px;
                text.r = color.r;
                text.g = color.g;
                text.b = color.b;
                text.a = color.a;
                text.v = {at.x, at.y, axis.x, axis.y, 0, 0, 0, 0};
                m_calls.push_back(std::move(text));
                if (a_block.underline && advance > 0)
                {
                    Vec2 quad[4];
                    place.Rect(x, baseline + std::max(1.0f, linePx * c_underlineGap), advance, underlineH,
                               quad);
                    Call line;
                    line.kind = Call::eKind::eQuad;
                    line.r = color.r;
                    line.g = color.g;
                    line.b = color.b;
                    line.a = color.a;
                    line.v = {quad[0].x, quad[0].y, quad[1].x, quad[1].y,
                              quad[2].x, quad[2].y, quad[3].x, quad[3].y};
                    m_calls.push_back(std::move(line));
                }
            }
            x += advance;
        }
    }
}
