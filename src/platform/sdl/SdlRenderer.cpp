/*
 * Draws quads, sprites, text and a vignette through an SDL renderer, with shortcuts for software
 * drawing. DrawQuad is the common path: plain fills, text runs and sprites that DrawPosed declines
 * end there. When there is a canvas, posed sprites and the vignette may be written straight into
 * its pixels, past the renderer's queue. Each such write must flush the renderer first, or earlier
 * draws would land on top of later ones.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ScreenView.h"

namespace
{
constexpr int c_vignetteBand = 8; // rows drawn as one or two rectangles around the clear middle
constexpr float c_pi = 3.14159265358979f;

SDL_Color ToSdl(const ColorBytes& a_c)
{
    return {a_c.r, a_c.g, a_c.b, a_c.a};
}

// a_pixels[i] (ARGB) times a_keep[i] / 255, rounded, in every colour channel; alpha stays.
void Darken(Uint32* a_pixels, const Uint8* a_keep, int a_count)
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, 16 bits a channel.
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    // Forces the alpha factor to 255, which the rounding below turns back into exactly the old
    // alpha.
    const __m128i opaqueKeep = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= a_count; i += 4)
    {
        Uint32 keep4;
        SDL_memcpy(&keep4, a_keep + i, 4);
        // Doubling each byte twice spreads four keep values over four pixels: 1 2 3 4 becomes 1 1
        // 1 1, 2 2 2 2 and so on.
        __m128i k = _mm_cvtsi32_si128(static_cast<int>(keep4));
        k = _mm_unpacklo_epi8(k, k);
        k = _mm_or_si128(_mm_unpacklo_epi16(k, k), opaqueKeep);
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a_pixels + i));
        auto scale = [&](__m128i a_c, __m128i a_k)
        {
            // Divides by 255 with rounding but no division: 200 * 128 is 25600, plus 128 is 25728,
            // plus its own high byte 100 is 25828, and the shift gives 100. The largest case, 255
            // * 255, stays below 65536, so 16 bits are enough.
            const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a_c, a_k), half);
            return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        };
        const __m128i lo = scale(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(k, zero));
        const __m128i hi = scale(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(k, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a_pixels + i), _mm_packus_epi16(lo, hi));
    }
#endif
    // Takes the last one to three pixels of a row, or the whole row without SSE2, with the same
    // rounding.
    for (; i < a_count; ++i)
    {
        const Uint32 p = a_pixels[i], k = a_keep[i];
        auto scale = [k](Uint32 a_pair)
        {
            // Both 16-bit lanes at once.
            const Uint32 v = a_pair * k + 0x00800080u;
            return ((v + ((v >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        };
        // Red and blue share one word with a free byte above each for the product; green goes
        // alone and is shifted back. Alpha is copied untouched.
        a_pixels[i] = (p & 0xff000000u) | scale(p & 0x00ff00ffu) | scale((p >> 8) & 0x000000ffu) << 8;
    }
}
} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* a_renderer, const std::string& a_assetDir, SDL_Surface* a_canvas)
    : m_renderer(a_renderer), m_sprites(a_renderer, a_assetDir), m_fonts(a_renderer, a_assetDir),
      m_canvas(a_canvas)
{
    // DrawPosed can blit only surfaces onto the canvas, not textures.
    if (m_canvas) m_sprites.UseSurfaces();
    SDL_RendererInfo info;
    // If SDL cannot describe the renderer, it counts as not software and sprites go through
    // DrawQuad.
    m_software =
        SDL_GetRendererInfo(a_renderer, &info) == 0 && info.name && std::string(info.name) == "software";
}

SdlRenderer::~SdlRenderer()
{
    // The renderer and the canvas are borrowed and not freed here; the renderer must still exist
    // at this point.
    if (m_vignette) SDL_DestroyTexture(m_vignette);
}

void SdlRenderer::Begin(const ColorBytes& a_background, int a_width, int a_height)
{
    (void)a_width;
    (void)a_height;
    // The background's own alpha is ignored: the frame starts opaque.
    SDL_SetRenderDrawColor(m_renderer, a_background.r, a_background.g, a_background.b, 255);
    SDL_RenderClear(m_renderer);
}

FontLine SdlRenderer::GetFontLine(int a_size)
{
    return {static_cast<float>(m_fonts.GetLineHeight(a_size)),
            static_cast<float>(m_fonts.GetAscent(0, a_size))};
}

void SdlRenderer::FillQuad(const Vec2 (&a_corners)[4], const ColorBytes& a_color)
{
    DrawQuad(nullptr, a_corners, ToSdl(a_color));
}

void SdlRenderer::SetClip(const std::optional<ClipRect>& a_clip)
{
    // Without a clip both calls get nullptr, which turns clipping off, and r goes unused.
    SDL_Rect r{};
    if (a_clip) r = {a_clip->x, a_clip->y, a_clip->width, a_clip->height};
    // The canvas takes direct blits too: both must clip alike.
    SDL_RenderFlush(m_renderer);
    SDL_RenderSetClipRect(m_renderer, a_clip ? &r : nullptr);
    if (m_canvas) SDL_SetClipRect(m_canvas, a_clip ? &r : nullptr);
}

// Upright, unflipped quads become one rectangle; turned, mirrored or flipped ones become two
// triangles. A null texture means a plain fill in a_color.
void SdlRenderer::DrawQuad(SDL_Texture* a_texture, const Vec2* a_corners, const SDL_Color& a_color,
                           bool a_flipX, bool a_flipY)
{
    // Corners run top left, top right, bottom right, bottom left of the unflipped image.
    const bool upright = a_corners[0].y == a_corners[1].y && a_corners[2].y == a_corners[3].y &&
                         a_corners[0].x == a_corners[3].x && a_corners[1].x == a_corners[2].x &&
                         a_corners[0].x < a_corners[1].x && a_corners[0].y < a_corners[3].y;
    if (upright && !a_flipX && !a_flipY)
    {
        // In software whole pixels, as triangles would cover them: text comes at its own size and is
        // copied 1:1. Elsewhere the exact rectangle, filtered like the triangles.
        auto snap = [this](float a_v) { return m_software ? std::round(a_v) : a_v; };
        const float x0 = snap(a_corners[0].x), y0 = snap(a_corners[0].y);
        // Edges are rounded, not the size, so quads that share an edge still meet: 10.4 to 20.6
        // gives x 10 and width 11. A quad from 10.1 to 10.4 rounds to width 0 and is dropped
        // below.
        const SDL_FRect r{x0, y0, snap(a_corners[1].x) - x0, snap(a_corners[3].y) - y0};
        if (r.w <= 0 || r.h <= 0) return;
        if (!a_texture)
        {
            SDL_SetRenderDrawColor(m_renderer, a_color.r, a_color.g, a_color.b, a_color.a);
            SDL_RenderFillRectF(m_renderer, &r);
            return;
        }
        // SDL keeps both values on the texture, and a cached texture may be drawn next in another
        // colour, so they are set on every draw.
        SDL_SetTextureColorMod(a_texture, a_color.r, a_color.g, a_color.b);
        SDL_SetTextureAlphaMod(a_texture, a_color.a);
        SDL_RenderCopyF(m_renderer, a_texture, nullptr, &r);
        return;
    }
    // A flip swaps the texture coordinates and leaves the corners where they are.
    const float u0 = a_flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float v0 = a_flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    auto at = [a_corners](int a_i) { return SDL_FPoint{a_corners[a_i].x, a_corners[a_i].y}; };
    const SDL_Vertex vertices[4] = {{at(0), a_color, {u0, v0}},
                                    {at(1), a_color, {u1, v0}},
                                    {at(2), a_color, {u1, v1}},
                                    {at(3), a_color, {u0, v1}}};
    // Two triangles that share the diagonal from top left to bottom right.
    static constexpr int c_indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, a_texture, vertices, 4, c_indices, 6);
}

void SdlRenderer::DrawImage(const std::string& a_sprite, const Vec2 (&a_corners)[4], bool a_flipX,
                            bool a_flipY, const ColorBytes& a_color)
{
    const SDL_Color color = ToSdl(a_color);
    SDL_Texture* texture = m_sprites.Get(a_sprite);
    // A false result means nothing was drawn, so DrawQuad takes over. Without a texture DrawPosed
    // is skipped and DrawQuad fills the quad with the colour alone.
    if (m_software && texture && DrawPosed(a_sprite, a_corners, color, a_flipX, a_flipY)) return;
    DrawQuad(texture, a_corners, color, a_flipX, a_flipY);
}

// Reduces the quad to a pose of size, mirrors and angle step, asks m_sprites for an image in that
// pose and copies it unscaled. True means nothing is left to draw; false, for a quad without
// width, a sheared one or a missing image, leaves the sprite to DrawQuad.
bool SdlRenderer::DrawPosed(const std::string& a_sprite, const Vec2* a_corners, const SDL_Color& a_color,
                            bool a_flipX, bool a_flipY)
{
    // The quad's u edge gives size and angle; its v edge, measured across it, the height and whether
    // the parent mirrors it.
    const float ex = a_corners[1].x - a_corners[0].x, ey = a_corners[1].y - a_corners[0].y;
    const float fx = a_corners[3].x - a_corners[0].x, fy = a_corners[3].y - a_corners[0].y;
    const float width = std::sqrt(ex * ex + ey * ey);
    if (width <= 0) return false;
    const float ux = ex / width, uy = ey / width;
    // The v edge's length across the u edge, with its sign: an unturned quad whose v edge runs 20
    // pixels down gives 20, and one whose v edge runs up gives -20.
    const float height = -uy * fx + ux * fy;
    // This is the v edge's share along the u edge, 0 for a true rectangle; half a pixel is allowed
    // for rounding.
    if (std::fabs(ux * fx + uy * fy) > 0.5f) return false; // sheared by a turned parent's scale
    constexpr int steps = SpritePose::c_angleSteps;
    int step =
        static_cast<int>(std::lround(std::atan2(uy, ux) * 180 / c_pi / SpritePose::c_angleStepDegrees));
    // atan2 also gives negative angles, and % keeps the sign, so steps are added before the second
    // %: with 120 steps, -3 would become 117.
    step = (step % steps + steps) % steps;
    SpritePose pose;
    pose.mirrorU = a_flipX;
    // A flip asked for and a mirroring parent cancel each other out.
    pose.mirrorV = a_flipY != (height < 0);
    // Take a sprite mirrored left to right by its parent: its u edge points left, so the angle is
    // half a turn and the height is negative. That sets mirrorV, and the swap here leaves mirrorU
    // alone set, at step 0.
    if (step == steps / 2)
    {
        // Half a turn is both mirrors: mirrored characters stay on the unturned path.
        step = 0;
        pose.mirrorU = !pose.mirrorU;
        pose.mirrorV = !pose.mirrorV;
    }
    pose.angleStep = step;
    SDL_Rect dst;
    if (step == 0)
    {
        // Edges on whole pixels, as triangles would cover them: neighbouring tiles meet without seams.
        float minX = a_corners[0].x, maxX = minX, minY = a_corners[0].y, maxY = minY;
        // Mirrored corners run the other way, so the edges come from the smallest and largest
        // coordinates and not from fixed corners.
        for (int i = 1; i < 4; ++i)
        {
            minX = std::min(minX, a_corners[i].x);
            maxX = std::max(maxX, a_corners[i].x);
            minY = std::min(minY, a_corners[i].y);
            maxY = std::max(maxY, a_corners[i].y);
        }
        dst.x = static_cast<int>(std::lround(minX));
        dst.y = static_cast<int>(std::lround(minY));
        // The difference of two rounded edges, but at least 1, so a very thin sprite does not
        // vanish.
        pose.width = std::max(1, static_cast<int>(std::lround(maxX)) - dst.x);
        pose.height = std::max(1, static_cast<int>(std::lround(maxY)) - dst.y);
    }
    else
    {
        pose.width = std::max(1, static_cast<int>(std::lround(width)));
        pose.height = std::max(1, static_cast<int>(std::lround(std::fabs(height))));
        int w = 0, h = 0;
        SpriteTextures::GetPosedSize(pose, w, h);
        // The midpoint of the diagonal is the quad's centre. The posed picture is centred on it,
        // so rounding moves it by half a pixel at most.
        const float cx = (a_corners[0].x + a_corners[2].x) / 2, cy = (a_corners[0].y + a_corners[2].y) / 2;
        dst.x = static_cast<int>(std::lround(cx - static_cast<float>(w) / 2));
        dst.y = static_cast<int>(std::lround(cy - static_cast<float>(h) / 2));
    }
    // Packed as ARGB: opaque red 255, green 128, blue 0 becomes 0xffff8000.
    const std::uint32_t tint =
        static_cast<std::uint32_t>(a_color.a) << 24 | a_color.r << 16 | a_color.g << 8 | a_color.b;
    const PosedSprite* posed = m_sprites.GetPosed(a_sprite, pose, tint);
    if (!posed) return false;
    if (!posed->texture && !posed->surface) return true; // clear all over
    dst.x += posed->offsetX;
    dst.y += posed->offsetY;
    dst.w = posed->width;
    dst.h = posed->height;
    // An opaque image at full alpha hides what is below it, so a plain copy gives the same pixels
    // as blending with less work.
    const SDL_BlendMode blend = posed->opaque && a_color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (posed->surface && m_canvas)
    {
        // Straight onto the canvas, after whatever the renderer still has queued.
        SDL_RenderFlush(m_renderer);
        // A tinted surface already carries the colour passed to GetPosed; setting the modulation
        // as well would apply it twice.
        if (!posed->tinted)
        {
            SDL_SetSurfaceColorMod(posed->surface, a_color.r, a_color.g, a_color.b);
            SDL_SetSurfaceAlphaMod(posed->surface, a_color.a);
            SDL_SetSurfaceBlendMode(posed->surface, blend);
        }
        SDL_BlitSurface(posed->surface, nullptr, m_canvas, &dst);
        return true;
    }
    // A surface without a canvas cannot be drawn here, so the caller falls back.
    if (!posed->texture) return false;
    SDL_SetTextureColorMod(posed->texture, a_color.r, a_color.g, a_color.b);
    SDL_SetTextureAlphaMod(posed->texture, a_color.a);
    SDL_SetTextureBlendMode(posed->texture, blend);
    SDL_RenderCopy(m_renderer, posed->texture, nullptr, &dst);
    return true;
}

// Draws the runs from left to right and returns the x where the next text would start.
float SdlRenderer::DrawText(const TextPlacement& a_place, float a_x, float a_baseline,
                            const std::string& a_text, int a_size, const ColorBytes& a_color)
{
    // Each face's run hangs from the baseline by its own ascent.
    const SDL_Color color = ToSdl(a_color);
    float x = a_x;
    for (const FontRun& run : m_fonts.Split(a_text))
    {
        // The pen moves by the measured width, not the texture's, so drawn text ends where Measure
        // says it does.
        const float advance = m_fonts.MeasureRun(run, a_size);
        // Fully transparent text is not rendered but still moves the pen, so the returned x stays
        // the same.
        if (color.a > 0)
        {
            const float top = a_baseline - static_cast<float>(m_fonts.GetAscent(run.face, a_size));
            // The reference lasts only until the next Render, so it is used up within this pass of
            // the loop.
            const RunTexture& t = m_fonts.Render(run, a_size);
            if (t.texture)
            {
                Vec2 quad[4];
                a_place.Rect(x, top, static_cast<float>(t.width), static_cast<float>(t.height), quad);
                DrawQuad(t.texture, quad, color);
            }
        }
        x += advance;
    }
    return x;
}

// Builds the mask once for each size and then reuses it, either by darkening the canvas directly
// or by drawing the texture part by part.
void SdlRenderer::DrawVignette(int a_width, int a_height)
{
    if (a_width <= 0 || a_height <= 0) return;
    if (!m_vignette || m_vignetteWidth != a_width || m_vignetteHeight != a_height)
    {
        if (m_vignette) SDL_DestroyTexture(m_vignette);
        // Cleared before anything can fail: after a failed build the pointer stays null, so this
        // call draws nothing and the next one tries again.
        m_vignette = nullptr;
        m_vignetteParts.clear();
        m_vignetteKeep.clear();
        m_vignetteWidth = a_width;
        m_vignetteHeight = a_height;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, a_width, a_height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        const std::vector<std::uint8_t> mask = SceneRenderer::VignetteMask(a_width, a_height);
        for (int band = 0; band < a_height; band += c_vignetteBand)
        {
            // The clear stretch shared by every row of the band: not drawn at all.
            int clearFrom = a_width, clearTo = a_width;
            for (int y = band; y < std::min(a_height, band + c_vignetteBand); ++y)
            {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
                const std::uint8_t* alphas = &mask[static_cast<size_t>(y) * static_cast<size_t>(a_width)];
                // A row without a clear pixel keeps from above to, which empties the whole band's
                // clear stretch.
                int rowFrom = a_width, rowTo = 0;
                for (int x = 0; x < a_width; ++x)
                {
                    const Uint32 alpha = alphas[x];
                    row[x] = alpha << 24;
                    if (m_canvas) m_vignetteKeep.push_back(static_cast<Uint8>(255 - alpha));
                    if (alpha == 0)
                    {
                        // Only the first and last clear pixel are noted, so the clear pixels of a
                        // row must be contiguous, or darker ones between them would be left out.
                        rowFrom = std::min(rowFrom, x);
                        rowTo = x + 1;
                    }
                }
                if (y == band)
                {
                    clearFrom = rowFrom;
                    clearTo = rowTo;
                }
                else
                {
                    // The overlap of the rows: one clear from 120 to 680 and one from 110 to 690
                    // leave 120 to 680.
                    clearFrom = std::max(clearFrom, rowFrom);
                    clearTo = std::min(clearTo, rowTo);
                }
            }
            // The last band may be shorter: at height 270 it starts at 264 and has 6 rows.
            const int rows = std::min(c_vignetteBand, a_height - band);
            if (clearTo <= clearFrom)
                m_vignetteParts.push_back({0, band, a_width, rows});
            else
            {
                // At width 800 with 120 to 680 clear, two strips 120 wide remain, at x 0 and x
                // 680. A strip that would be empty is left out.
                if (clearFrom > 0) m_vignetteParts.push_back({0, band, clearFrom, rows});
                if (clearTo < a_width) m_vignetteParts.push_back({clearTo, band, a_width - clearTo, rows});
            }
        }
        m_vignette = SDL_CreateTextureFromSurface(m_renderer, s);
        SDL_FreeSurface(s);
        if (!m_vignette) return;
        SDL_SetTextureBlendMode(m_vignette, SDL_BLENDMODE_BLEND);
    }
    if (!m_vignette) return;
    // The keep values are laid out for a_width by a_height, so the canvas must have just that
    // size. Darken also reads its pixels as 32-bit ARGB.
    if (m_canvas && m_canvas->w == a_width && m_canvas->h == a_height &&
        m_vignetteKeep.size() == static_cast<size_t>(a_width) * static_cast<size_t>(a_height))
    {
        // Black blended over: every channel times (255 - alpha) / 255.
        SDL_RenderFlush(m_renderer);
        for (const SDL_Rect& part : m_vignetteParts)
            for (int y = part.y; y < part.y + part.h; ++y)
            {
                // Rows are found through the pitch, because a surface row may be longer than its
                // pixels.
                auto* row =
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(m_canvas->pixels) + y * m_canvas->pitch);
                const Uint8* keep = &m_vignetteKeep[static_cast<size_t>(y) * static_cast<size_t>(a_width)];
                Darken(row + part.x, keep + part.x, part.w);
            }
        return;
    }
    // The texture has the size of the screen, so each part is both source and target and is copied
    // without scaling.
    for (const SDL_Rect& part : m_vignetteParts)
        SDL_RenderCopy(m_renderer, m_vignette, &part, &part);
}
