// Draws a scene through its main camera on the page's 2D canvas: sprites (their art tinted, or a
// tinted rectangle while a sprite has none), rich-text labels, mesh texts and the vignette. The
// order and the line breaks are the desktop renderer's (DrawList, TextLayout).
//
// A frame is first written down as a list of canvas calls; when it is the same as the frame on the
// canvas (same size, no art arrived since), the canvas is left as it is. A menu or a map at rest
// then costs the page nothing, which phones feel in their battery and the page in its responsiveness.
#pragma once

#include <array>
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

    // Frames drawn onto the canvas, and frames that matched the canvas and were skipped.
    long long GetDrawnFrames() const { return m_drawn; }
    long long GetSkippedFrames() const { return m_skipped; }

private:
    struct Call
    {
        enum class eKind
        {
            eImage, // an image; where it has no art, the quad of its corners instead
            eQuad,
            eText,
            eVignette,
            eClip, // later calls stay inside the rectangle of v (a negative width lifts it)
        };
        eKind kind = eKind::eQuad;
        int image = -1;
        int r = 0, g = 0, b = 0;
        float a = 0;
        std::array<float, 8> v{}; // image: origin and edges; quad: corners; text: position and axis
        std::array<float, 8> q{}; // image: its corners, for the quad drawn where it has no art
        int px = 0;
        std::string text;
        bool operator==(const Call&) const = default;
    };
    void Replay(const Call& a_call) const;

    void DrawSprite(const ScreenView& a_view, const SpriteView& a_sprite);
    void DrawText(const ScreenView& a_view, const SceneObject& a_object, const TextBlock& a_block);
    float Measure(const std::string& a_text, int a_px);
    // The image id of a sprite, -1 when no art is packaged for it.
    int ImageOf(const std::string& a_sprite);

    std::unordered_map<std::string, std::string> m_files; // sprite name -> URL
    std::unordered_map<std::string, int> m_images;        // sprite name -> image id (-1: none)
    std::unordered_map<std::string, float> m_widths;      // "px/text" -> width in pixels
    std::vector<Call> m_calls, m_onCanvas;
    std::array<int, 6> m_canvasFrame{-1}; // background, size and art count of what is on the canvas
    long long m_drawn = 0, m_skipped = 0;
};
