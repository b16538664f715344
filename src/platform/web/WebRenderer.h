// Draws a scene through its main camera on the page's 2D canvas: sprites (their art tinted, or a
// tinted rectangle while a sprite has none), rich-text labels, mesh texts and the vignette. The
// order and the line breaks are the desktop renderer's (DrawList, TextLayout).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ScreenView.h"

class Scene;
class SceneObject;
class SpriteView;

class WebRenderer
{
public:
    // a_assetDir: the resource folder's root, whose PNG names are served under a_assetUrl.
    WebRenderer(const std::string& a_assetDir, const std::string& a_assetUrl);

    void Draw(const Scene& a_scene, int a_width, int a_height);

    // Width in pixels of a line at a_linePx, at the font size DrawText picks for it.
    float MeasureText(const std::string& a_text, float a_linePx)
    {
        return Measure(a_text, GetFontPx(a_linePx));
    }

    // The pixel font size whose line spacing comes closest to a_linePx (as the desktop's point size).
    static int GetFontPx(float a_linePx);

private:
    void DrawSprite(const ScreenView& a_view, const SpriteView& a_sprite);
    void DrawText(const ScreenView& a_view, const SceneObject& a_object, const TextBlock& a_block);
    float Measure(const std::string& a_text, int a_px);
    // The image id of a sprite, -1 when no art is packaged for it.
    int ImageOf(const std::string& a_sprite);

    std::unordered_map<std::string, std::string> m_files; // sprite name -> URL
    std::unordered_map<std::string, int> m_images;        // sprite name -> image id (-1: none)
    std::unordered_map<std::string, float> m_widths;      // "px/text" -> width in pixels
};
