// Draws a scene through its main camera with an SDL renderer: sprites (their art, or a tinted
// rectangle while a sprite has none), rich-text labels, mesh texts and the vignette.
#pragma once

#include <string>
#include <vector>

#include "platform/RichText.h"
#include "platform/TextLabel.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/SpriteTextures.h"

class Scene;
class SceneObject;
class SpriteView;
struct SDL_FPoint;
struct SDL_Color;

class SdlRenderer
{
public:
    SdlRenderer(SDL_Renderer* a_renderer, const std::string& a_assetDir);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Into the current render target of a_width x a_height pixels.
    void Draw(const Scene& a_scene, int a_width, int a_height);

private:
    struct View;
    struct TextBlock
    {
        std::vector<RichTextRun> runs;
        float lineHeight; // world units
        Vec2 box;         // world units; width 0: no wrapping, centred on the widest line
        TextAlign align;
        bool underline;
    };

    void DrawSprite(const View& a_view, const SpriteView& a_sprite);
    void DrawText(const View& a_view, const SceneObject& a_object, const TextBlock& a_block);
    void DrawQuad(SDL_Texture* a_texture, const SDL_FPoint* a_corners, const SDL_Color& a_color,
                  bool a_flipX = false, bool a_flipY = false);
    void DrawVignette();

    SDL_Renderer* m_renderer;
    SpriteTextures m_sprites;
    FontCache m_fonts;
    SDL_Texture* m_vignette = nullptr;
};
