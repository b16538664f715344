#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/MeshText.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/TextLayout.h"

namespace
{
constexpr float c_minLinePx = 2;        // smaller text is unreadable: not drawn
constexpr float c_underlineGap = 0.07f; // below the baseline, in line heights
constexpr float c_underlineThickness = 0.06f;
constexpr int c_vignetteSize = 256;
constexpr float c_vignetteInner = 0.55f; // clear inside this radius (1 = the middle of an edge)
constexpr float c_vignetteOuter = 1.45f;
constexpr float c_vignetteDarkest = 0.8f;

SDL_Color ToSdl(const Color& a_c)
{
    auto byte = [](float a_v) { return static_cast<Uint8>(std::lround(MathF::Clamp01(a_v) * 255.0f)); };
    return {byte(a_c.r), byte(a_c.g), byte(a_c.b), byte(a_c.a)};
}

float Smoothstep(float a_from, float a_to, float a_v)
{
    const float t = MathF::Clamp01((a_v - a_from) / (a_to - a_from));
    return t * t * (3 - 2 * t);
}
} // namespace

struct SdlRenderer::View
{
    const Camera& camera;
    float width, height;  // target pixels
    float scaleX, scaleY; // from the camera's screen (the input's size) to the target
    float pixelsPerUnit;

    // Target pixels, y down.
    SDL_FPoint ToScreen(const Vec3& a_world) const
    {
        const Vec3 p = camera.WorldToScreenPoint(a_world);
        return {p.x * scaleX, height - p.y * scaleY};
    }
    bool InFront(const Vec3& a_world) const { return camera.WorldToScreenPoint(a_world).z >= 0; }
    bool Overlaps(const SDL_FPoint* a_points, int a_count) const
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
    // Whether a circle around a_centre could reach the screen.
    bool Near(const SDL_FPoint& a_centre, float a_radius) const
    {
        return a_centre.x + a_radius >= 0 && a_centre.x - a_radius <= width && a_centre.y + a_radius >= 0 &&
               a_centre.y - a_radius <= height;
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* a_renderer, const std::string& a_assetDir)
    : m_renderer(a_renderer), m_sprites(a_renderer, a_assetDir), m_fonts(a_renderer, a_assetDir)
{
}

SdlRenderer::~SdlRenderer()
{
    if (m_vignette) SDL_DestroyTexture(m_vignette);
}

void SdlRenderer::Draw(const Scene& a_scene, int a_width, int a_height)
{
    const Camera* camera = a_scene.GetMainCamera();
    const SDL_Color bg = ToSdl(camera ? camera->m_background : Color::Black());
    SDL_SetRenderDrawColor(m_renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(m_renderer);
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
    if (camera->m_vignette) DrawVignette();
}

void SdlRenderer::DrawQuad(SDL_Texture* a_texture, const SDL_FPoint* a_corners, const SDL_Color& a_color,
                           bool a_flipX, bool a_flipY)
{
    // Corners run top left, top right, bottom right, bottom left of the unflipped image.
    const float u0 = a_flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float v0 = a_flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const SDL_Vertex vertices[4] = {{a_corners[0], a_color, {u0, v0}},
                                    {a_corners[1], a_color, {u1, v0}},
                                    {a_corners[2], a_color, {u1, v1}},
                                    {a_corners[3], a_color, {u0, v1}}};
    static constexpr int c_indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, a_texture, vertices, 4, c_indices, 6);
}

void SdlRenderer::DrawSprite(const View& a_view, const SpriteView& a_sprite)
{
    const SDL_Color color = ToSdl(a_sprite.m_color);
    const SceneObject& o = a_sprite.GetObject();
    const Vec3 pos = o.GetPosition();
    if (color.a == 0 || !a_view.InFront(pos)) return;
    const Vec3 scale = o.GetLossyScale();
    const Quat rot = o.GetRotation();
    const float hx = a_sprite.m_size.x * scale.x * 0.5f, hy = a_sprite.m_size.y * scale.y * 0.5f;
    const Vec3 local[4] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
    SDL_FPoint corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = a_view.ToScreen(pos + rot * local[i]);
    if (!a_view.Overlaps(corners, 4)) return;
    DrawQuad(m_sprites.Get(a_sprite.m_sprite), corners, color, a_sprite.m_flipX, a_sprite.m_flipY);
}

void SdlRenderer::DrawText(const View& a_view, const SceneObject& a_object, const TextBlock& a_block)
{
    if (!m_fonts.HasFonts()) return;
    const Vec3 pos = a_object.GetPosition();
    if (!a_view.InFront(pos)) return;
    const Vec3 scale = a_object.GetLossyScale();
    const float linePx =
        std::min(a_block.lineHeight * std::fabs(scale.y) * a_view.pixelsPerUnit, 2 * a_view.height);
    if (linePx < c_minLinePx) return;
    const float boxW = a_block.box.x * std::fabs(scale.x) * a_view.pixelsPerUnit;
    const float boxH = a_block.box.y * std::fabs(scale.y) * a_view.pixelsPerUnit;

    // Labels of the other screens are far off: skip them before measuring at sizes never drawn.
    const SDL_FPoint origin = a_view.ToScreen(pos);
    size_t chars = 0;
    for (const RichTextRun& r : a_block.runs)
        chars += r.text.size();
    const float reach = boxW > 0 ? boxW + boxH : static_cast<float>(chars) * linePx;
    if (!a_view.Near(origin, reach + 4 * linePx)) return;

    const int pt = m_fonts.GetPointSize(linePx);
    const auto lines = TextLayout::Wrap(
        a_block.runs, boxW, [&](const std::string& a_text) { return m_fonts.Measure(a_text, pt); });
    float widest = 0;
    for (const TextLine& line : lines)
        widest = std::max(widest, line.width);
    const float refW = boxW > 0 ? boxW : widest;
    const float blockH = static_cast<float>(lines.size()) * linePx;

    // The text's own axes on screen, y down: follows the object's rotation, not its mirroring.
    const SDL_FPoint xEnd = a_view.ToScreen(pos + a_object.GetRotation() * Vec3(1, 0, 0));
    float ux = xEnd.x - origin.x, uy = xEnd.y - origin.y;
    const float len = std::sqrt(ux * ux + uy * uy);
    ux = len > 0 ? ux / len : 1.0f;
    uy = len > 0 ? uy / len : 0.0f;
    const bool upright = std::fabs(uy) < 1e-4f && ux > 0;
    // Whole pixels keep unrotated text sharp.
    const float ox = upright ? std::round(origin.x) : origin.x,
                oy = upright ? std::round(origin.y) : origin.y;
    auto toScreen = [&](float a_x, float a_y) -> SDL_FPoint
    {
        if (upright) return {ox + std::round(a_x), oy + std::round(a_y)};
        return {ox + ux * a_x - uy * a_y, oy + uy * a_x + ux * a_y};
    };
    auto rect = [&](float a_x, float a_y, float a_w, float a_h, SDL_FPoint* a_out)
    {
        a_out[0] = toScreen(a_x, a_y);
        a_out[1] = toScreen(a_x + a_w, a_y);
        a_out[2] = toScreen(a_x + a_w, a_y + a_h);
        a_out[3] = toScreen(a_x, a_y + a_h);
    };
    SDL_FPoint bounds[4];
    rect(-refW / 2, -blockH / 2, refW, blockH, bounds);
    if (!a_view.Overlaps(bounds, 4)) return;

    const float fontHeight = static_cast<float>(m_fonts.GetLineHeight(pt));
    const float baselineDrop = (linePx - fontHeight) / 2 + static_cast<float>(m_fonts.GetAscent(0, pt));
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
            const SDL_Color color = ToSdl(piece.color);
            const float from = x;
            for (const FontRun& run : m_fonts.Split(piece.text))
            {
                const float advance = m_fonts.MeasureRun(run, pt);
                const float top = baseline - static_cast<float>(m_fonts.GetAscent(run.face, pt));
                const RunTexture& t = m_fonts.Render(run, pt);
                if (t.texture && color.a > 0)
                {
                    SDL_FPoint quad[4];
                    rect(x, top, static_cast<float>(t.width), static_cast<float>(t.height), quad);
                    DrawQuad(t.texture, quad, color);
                }
                x += advance;
            }
            if (a_block.underline && color.a > 0 && x > from)
            {
                SDL_FPoint quad[4];
                rect(from, baseline + std::max(1.0f, linePx * c_underlineGap), x - from, underlineH, quad);
                DrawQuad(nullptr, quad, color);
            }
        }
    }
}

void SdlRenderer::DrawVignette()
{
    if (!m_vignette)
    {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, c_vignetteSize, c_vignetteSize, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return;
        auto* pixels = static_cast<Uint8*>(s->pixels);
        for (int y = 0; y < c_vignetteSize; ++y)
            for (int x = 0; x < c_vignetteSize; ++x)
            {
                // Stretched over the screen, the circle becomes an ellipse that touches every edge.
                const float nx = (static_cast<float>(x) + 0.5f) / c_vignetteSize * 2 - 1;
                const float ny = (static_cast<float>(y) + 0.5f) / c_vignetteSize * 2 - 1;
                const float dark = Smoothstep(c_vignetteInner, c_vignetteOuter, std::sqrt(nx * nx + ny * ny));
                Uint8* p = pixels + y * s->pitch + x * 4;
                p[0] = p[1] = p[2] = 0;
                p[3] = static_cast<Uint8>(std::lround(dark * c_vignetteDarkest * 255));
            }
        m_vignette = SDL_CreateTextureFromSurface(m_renderer, s);
        SDL_FreeSurface(s);
        if (!m_vignette) return;
        SDL_SetTextureBlendMode(m_vignette, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderCopy(m_renderer, m_vignette, nullptr, nullptr);
}
