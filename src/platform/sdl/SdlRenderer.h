// Draws a scene through its main camera with an SDL renderer: sprites (their art, or a tinted
// rectangle while a sprite has none), rich-text labels, mesh texts and the vignette.
#pragma once

#include <SDL_stdinc.h>
#include <string>
#include <vector>

#include "platform/ScreenView.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/SpriteTextures.h"

class Scene;
class SceneObject;
class SpriteView;
struct SDL_Color;
struct SDL_Rect;
struct SDL_Surface;

class SdlRenderer
{
public:
    // a_canvas: the surface a software a_renderer draws into, if the caller owns it; then the
    // vignette darkens its pixels directly, several times faster than SDL's blending.
    SdlRenderer(SDL_Renderer* a_renderer, const std::string& a_assetDir, SDL_Surface* a_canvas = nullptr);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Into the current render target of a_width x a_height pixels.
    void Draw(const Scene& a_scene, int a_width, int a_height);
    // Width in pixels of a line at a_linePx, at the font size DrawText picks for it.
    float MeasureText(const std::string& a_text, float a_linePx);

private:
    void DrawSprite(const ScreenView& a_view, const SpriteView& a_sprite);
    void DrawText(const ScreenView& a_view, const SceneObject& a_object, const TextBlock& a_block);
    void DrawQuad(SDL_Texture* a_texture, const Vec2* a_corners, const SDL_Color& a_color,
                  bool a_flipX = false, bool a_flipY = false);
    // Through a posed copy, 1:1; false when the quad is sheared and needs the general path.
    bool DrawPosed(const std::string& a_sprite, const Vec2* a_corners, const SDL_Color& a_color, bool a_flipX,
                   bool a_flipY);
    void DrawVignette(int a_width, int a_height);
    // Every following draw stays inside the rectangle (none: the whole target).
    void SetClip(const std::optional<PixelRect>& a_clip);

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
