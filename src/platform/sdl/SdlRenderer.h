// The SDL backend's drawing: SceneRenderer's primitives on an SDL renderer (sprite art, or a tinted
// rectangle while a sprite has none; text through the font chain; the vignette).
#pragma once

#include <SDL_stdinc.h>
#include <string>
#include <vector>

#include "platform/DrawSurface.h"
#include "platform/SceneRenderer.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/SpriteTextures.h"

class Scene;
struct SDL_Color;
struct SDL_Rect;
struct SDL_Surface;

class SdlRenderer : public DrawSurface
{
public:
    // a_canvas: the surface a software a_renderer draws into, if the caller owns it; then the
    // vignette darkens its pixels directly, several times faster than SDL's blending.
    SdlRenderer(SDL_Renderer* a_renderer, const std::string& a_assetDir, SDL_Surface* a_canvas = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Into the current render target of a_width x a_height pixels.
    void Draw(const Scene& a_scene, int a_width, int a_height) { m_scene.Draw(a_scene, a_width, a_height); }
    // Width in pixels of a line at a_linePx, at the font size the text is drawn at.
    float MeasureText(const std::string& a_text, float a_linePx)
    {
        return m_scene.MeasureText(a_text, a_linePx);
    }

    void Begin(const ColorBytes& a_background, int a_width, int a_height) override;
    void SetClip(const std::optional<ClipRect>& a_clip) override;
    void DrawImage(const std::string& a_sprite, const Vec2 (&a_corners)[4], bool a_flipX, bool a_flipY,
                   const ColorBytes& a_color) override;
    void FillQuad(const Vec2 (&a_corners)[4], const ColorBytes& a_color) override;
    bool HasFonts() const override { return m_fonts.HasFonts(); }
    int GetFontSize(float a_linePx) override { return m_fonts.GetPointSize(a_linePx); }
    FontLine GetFontLine(int a_size) override;
    float GetTextWidth(const std::string& a_text, int a_size) override
    {
        return m_fonts.Measure(a_text, a_size);
    }
    float DrawText(const TextPlacement& a_place, float a_x, float a_baseline, const std::string& a_text,
                   int a_size, const ColorBytes& a_color) override;
    void DrawVignette(int a_width, int a_height) override;

private:
    void DrawQuad(SDL_Texture* a_texture, const Vec2* a_corners, const SDL_Color& a_color,
                  bool a_flipX = false, bool a_flipY = false);
    // Through a posed copy, 1:1; false when the quad is sheared and needs the general path.
    bool DrawPosed(const std::string& a_sprite, const Vec2* a_corners, const SDL_Color& a_color, bool a_flipX,
                   bool a_flipY);

    SceneRenderer m_scene{*this};
    SDL_Renderer* m_renderer;
    SpriteTextures m_sprites;
    FontCache m_fonts;
    // The software renderer resamples on every draw; it gets posed copies instead.
    bool m_software = false;
    SDL_Surface* m_canvas;
    // At the target's size, drawn only where it darkens: its clear middle costs nothing.
    SDL_Texture* m_vignette = nullptr;
    int m_vignetteWidth = 0, m_vignetteHeight = 0;
    std::vector<SDL_Rect> m_vignetteParts;
    std::vector<Uint8> m_vignetteKeep; // on the canvas: per pixel, 255 - the vignette's alpha
};
