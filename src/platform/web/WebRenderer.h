// The browser backend's drawing: SceneRenderer's primitives on the page's 2D canvas (sprite art
// tinted, or a tinted rectangle while a sprite has none; text in the page's fonts; the vignette).
//
// A frame is first written down as a list of canvas calls; when it is the same as the frame on the
// canvas (same size, no art arrived since), the canvas is left as it is. A menu or a map at rest
// then costs the page nothing, which phones feel in their battery and the page in its responsiveness.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/DrawSurface.h"
#include "platform/SceneRenderer.h"

class Scene;

class WebRenderer : public DrawSurface
{
public:
    // a_assetDir: the resource folder's root, whose PNG names are served under a_assetUrl.
    WebRenderer(const std::string& a_assetDir, const std::string& a_assetUrl);

    void Draw(const Scene& a_scene, int a_width, int a_height) { m_scene.Draw(a_scene, a_width, a_height); }
    // Width in pixels of a line at a_linePx, at the font size the text is drawn at.
    float MeasureText(const std::string& a_text, float a_linePx)
    {
        return m_scene.MeasureText(a_text, a_linePx);
    }

    // The pixel font size whose line spacing comes closest to a_linePx (as the desktop's point size).
    static int GetFontPx(float a_linePx);

    // Frames drawn onto the canvas, and frames that matched the canvas and were skipped.
    long long GetDrawnFrames() const { return m_drawn; }
    long long GetSkippedFrames() const { return m_skipped; }

    void Begin(const ColorBytes& a_background, int a_width, int a_height) override;
    void End() override;
    void SetClip(const std::optional<ClipRect>& a_clip) override;
    void DrawImage(const std::string& a_sprite, const Vec2 (&a_corners)[4], bool a_flipX, bool a_flipY,
                   const ColorBytes& a_color) override;
    void FillQuad(const Vec2 (&a_corners)[4], const ColorBytes& a_color) override;
    int GetFontSize(float a_linePx) override { return GetFontPx(a_linePx); }
    FontLine GetFontLine(int a_size) override;
    float GetTextWidth(const std::string& a_text, int a_size) override { return Measure(a_text, a_size); }
    float DrawText(const TextPlacement& a_place, float a_x, float a_baseline, const std::string& a_text,
                   int a_size, const ColorBytes& a_color) override;
    void DrawVignette(int a_width, int a_height) override;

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
    void Replay(const Call& a_call);
    float Measure(const std::string& a_text, int a_px);
    // The image id of a sprite, -1 when no art is packaged for it.
    int ImageOf(const std::string& a_sprite);

    SceneRenderer m_scene{*this};
    std::unordered_map<std::string, std::string> m_files; // sprite name -> URL
    std::unordered_map<std::string, int> m_images;        // sprite name -> image id (-1: none)
    std::unordered_map<std::string, float> m_widths;      // "px/text" -> width in pixels
    std::vector<Call> m_calls, m_onCanvas;
    std::array<int, 6> m_frame{-1};       // background and size of the frame being written down
    std::array<int, 6> m_canvasFrame{-1}; // background, size and art count of what is on the canvas
    std::vector<std::uint8_t> m_vignette; // its opacity at c_vignetteSize squared, made once
    long long m_drawn = 0, m_skipped = 0;
};
