#include "platform/web/WebRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/MeshText.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/TextLayout.h"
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

struct WebRenderer::View
{
    const Camera& camera;
    float width, height;  // canvas pixels
    float scaleX, scaleY; // from the camera's screen (the input's size) to the canvas
    float pixelsPerUnit;

    // Canvas pixels, y down.
    Point ToScreen(const Vec3& a_world) const
    {
        const Vec3 p = camera.WorldToScreenPoint(a_world);
        return {p.x * scaleX, height - p.y * scaleY};
    }
    bool InFront(const Vec3& a_world) const { return camera.WorldToScreenPoint(a_world).z >= 0; }
    bool Overlaps(const Point* a_points, int a_count) const
    {
        float minX = a_points[0].x, maxX = minX, minY = a_points[0].y, maxY = minY;
        for (int i = 1; i < a_count; ++i)
        {
            minX = std::min(minX, a_points[i].x);
            maxX = std::max(maxX, a_points[i].x);
            minY = std::min(minY, a_points[i].y);
            maxY = std::max(maxY, a_points[i].y);
        }
        return maxX >= 0 && minX <= width && maxY >= 0 && minY <= height;
    }
    bool Near(const Point& a_centre, float a_radius) const
    {
        return a_centre.x + a_radius >= 0 && a_centre.x - a_radius <= width && a_centre.y + a_radius >= 0 &&
               a_centre.y - a_radius <= height;
    }
};

WebRenderer::WebRenderer(const std::string& a_assetDir, const std::string& a_assetUrl)
{
    // The resource folder's files stand in for the served ones: same names, same sub-folders.
    namespace fs = std::filesystem;
    std::error_code ec;
    if (a_assetDir.empty() || !fs::is_directory(a_assetDir, ec)) return;
    for (fs::recursive_directory_iterator it(a_assetDir, ec), end; !ec && it != end; it.increment(ec))
    {
        const fs::path& p = it->path();
        if (p.extension() != ".png" || !it->is_regular_file(ec)) continue;
        const std::string url = a_assetUrl + "/" + fs::relative(p, a_assetDir, ec).generic_string();
        if (!m_files.emplace(p.stem().string(), url).second)
            Log::Warning("WebRenderer: " + url + " repeats the sprite name " + p.stem().string());
    }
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
    skirmora_frame_begin(bg.r, bg.g, bg.b);
    if (!camera || camera->m_orthographicSize <= 0) return;

    const InputState& input = camera->GetScene().Input();
    const float w = static_cast<float>(a_width), h = static_cast<float>(a_height);
    const View view{*camera,
                    w,
                    h,
                    input.GetScreenWidth() > 0 ? w / static_cast<float>(input.GetScreenWidth()) : 1.0f,
                    input.GetScreenHeight() > 0 ? h / static_cast<float>(input.GetScreenHeight()) : 1.0f,
                    h / (2.0f * camera->m_orthographicSize)};

    for (const DrawItem& item : DrawList::Collect(a_scene))
    {
        if (item.sprite)
            DrawSprite(view, *item.sprite);
        else if (item.label)
        {
            const TextLabel& l = *item.label;
            DrawText(view, l.GetObject(),
                     {RichText::Parse(l.m_text, l.m_color), l.m_fontSize, l.m_boxSize, l.m_alignment,
                      l.m_underline});
        }
        else if (item.meshText)
        {
            const MeshText& m = *item.meshText;
            DrawText(view, m.GetObject(),
                     {{{m.m_text, m.m_materialColor}}, m.m_characterSize, {0, 0}, m.m_alignment, false});
        }
    }
    if (camera->m_vignette)
        skirmora_vignette(c_vignetteSize, c_vignetteInner, c_vignetteOuter, c_vignetteDarkest);
}

void WebRenderer::DrawSprite(const View& a_view, const SpriteView& a_sprite)
{
    const Rgba color = ToRgba(a_sprite.m_color);
    const SceneObject& o = a_sprite.GetObject();
    const Vec3 pos = o.GetPosition();
    if (color.a <= 0 || !a_view.InFront(pos)) return;
    const Vec3 scale = o.GetLossyScale();
    const Quat rot = o.GetRotation();
    const float hx = a_sprite.m_size.x * scale.x * 0.5f, hy = a_sprite.m_size.y * scale.y * 0.5f;
    // Top left, top right, bottom right, bottom left of the unflipped image.
    const Vec3 local[4] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
    Point c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = a_view.ToScreen(pos + rot * local[i]);
    if (!a_view.Overlaps(c, 4)) return;

    const int image = a_sprite.m_sprite.empty() ? -1 : ImageOf(a_sprite.m_sprite);
    if (image >= 0)
    {
        // The image's top left corner and its two edges on screen; mirroring swaps the corners.
        const int o0 = a_sprite.m_flipX ? (a_sprite.m_flipY ? 2 : 1) : (a_sprite.m_flipY ? 3 : 0);
        const int ox = a_sprite.m_flipX ? (a_sprite.m_flipY ? 3 : 0) : (a_sprite.m_flipY ? 2 : 1);
        const int oy = a_sprite.m_flipX ? (a_sprite.m_flipY ? 1 : 2) : (a_sprite.m_flipY ? 0 : 3);
        const int drawn =
            skirmora_image_draw(image, color.r, color.g, color.b, color.a, c[o0].x, c[o0].y,
                                c[ox].x - c[o0].x, c[ox].y - c[o0].y, c[oy].x - c[o0].x, c[oy].y - c[o0].y);
        if (drawn >= 0) return; // drawn, or drawn once it has arrived
    }
    skirmora_fill_quad(color.r, color.g, color.b, color.a, c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y,
                       c[3].x, c[3].y);
}

void WebRenderer::DrawText(const View& a_view, const SceneObject& a_object, const TextBlock& a_block)
{
    const Vec3 pos = a_object.GetPosition();
    if (!a_view.InFront(pos)) return;
    const Vec3 scale = a_object.GetLossyScale();
    const float linePx =
        std::min(a_block.lineHeight * std::fabs(scale.y) * a_view.pixelsPerUnit, 2 * a_view.height);
    if (linePx < c_minLinePx) return;
    const float boxW = a_block.box.x * std::fabs(scale.x) * a_view.pixelsPerUnit;
    const float boxH = a_block.box.y * std::fabs(scale.y) * a_view.pixelsPerUnit;

    // Labels of the other screens are far off: skip them before measuring at sizes never drawn.
    const Point origin = a_view.ToScreen(pos);
    size_t chars = 0;
    for (const RichTextRun& r : a_block.runs)
        chars += r.text.size();
    const float reach = boxW > 0 ? boxW + boxH : static_cast<float>(chars) * linePx;
    if (!a_view.Near(origin, reach + 4 * linePx)) return;

    const int px = GetFontPx(linePx);
    const auto lines =
        TextLayout::Wrap(a_block.runs, boxW, [&](const std::string& a_text) { return Measure(a_text, px); });
    float widest = 0;
    for (const TextLine& line : lines)
        widest = std::max(widest, line.width);
    const float refW = boxW > 0 ? boxW : widest;
    const float blockH = static_cast<float>(lines.size()) * linePx;

    // The text's own axes on screen, y down: follows the object's rotation, not its mirroring.
    const Point xEnd = a_view.ToScreen(pos + a_object.GetRotation() * Vec3(1, 0, 0));
    float ux = xEnd.x - origin.x, uy = xEnd.y - origin.y;
    const float len = std::sqrt(ux * ux + uy * uy);
    ux = len > 0 ? ux / len : 1.0f;
    uy = len > 0 ? uy / len : 0.0f;
    const bool upright = std::fabs(uy) < 1e-4f && ux > 0;
    // Whole pixels keep unrotated text sharp.
    const float ox = upright ? std::round(origin.x) : origin.x,
                oy = upright ? std::round(origin.y) : origin.y;
    auto toScreen = [&](float a_x, float a_y) -> Point
    {
        if (upright) return {ox + std::round(a_x), oy + std::round(a_y)};
        return {ox + ux * a_x - uy * a_y, oy + uy * a_x + ux * a_y};
    };
    auto rect = [&](float a_x, float a_y, float a_w, float a_h, Point* a_out)
    {
        a_out[0] = toScreen(a_x, a_y);
        a_out[1] = toScreen(a_x + a_w, a_y);
        a_out[2] = toScreen(a_x + a_w, a_y + a_h);
        a_out[3] = toScreen(a_x, a_y + a_h);
    };
    Point bounds[4];
    rect(-refW / 2, -blockH / 2, refW, blockH, bounds);
    if (!a_view.Overlaps(bounds, 4)) return;

    const float fontHeight = std::round(static_cast<float>(px) * c_lineSkipPerPx);
    const float baselineDrop = (linePx - fontHeight) / 2 + std::round(static_cast<float>(px) * c_ascentPerPx);
    const float underlineH = std::max(1.0f, std::round(linePx * c_underlineThickness));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const TextLine& line = lines[i];
        const float baseline = -blockH / 2 + static_cast<float>(i) * linePx + baselineDrop;
        float x = a_block.align == TextAlign::eLeft     ? -refW / 2
                  : a_block.align == TextAlign::eCenter ? -line.width / 2
                                                        : refW / 2 - line.width;
        for (const RichTextRun& piece : line.pieces)
        {
            const Rgba color = ToRgba(piece.color);
            const float advance = Measure(piece.text, px);
            if (color.a > 0 && !piece.text.empty())
            {
                const Point at = toScreen(x, baseline);
                skirmora_text_draw(piece.text.c_str(), px, color.r, color.g, color.b, color.a, at.x, at.y, ux,
                                   uy);
                if (a_block.underline && advance > 0)
                {
                    Point quad[4];
                    rect(x, baseline + std::max(1.0f, linePx * c_underlineGap), advance, underlineH, quad);
                    skirmora_fill_quad(color.r, color.g, color.b, color.a, quad[0].x, quad[0].y, quad[1].x,
                                       quad[1].y, quad[2].x, quad[2].y, quad[3].x, quad[3].y);
                }
            }
            x += advance;
        }
    }
}
