// Where the scene lands on a render target: the main camera's view in target pixels (y down), and
// where sprites and text blocks go on it. Every renderer places things through this one piece and
// only draws; it draws nothing itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/RichText.h"
#include "platform/TextLabel.h"
#include "platform/TextLayout.h"

class Camera;
class SceneObject;
class SpriteView;
struct DrawItem;

// A rectangle of target pixels, x right and y down.
struct PixelRect
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelRect& a_o) const
    {
        return x0 == a_o.x0 && y0 == a_o.y0 && x1 == a_o.x1 && y1 == a_o.y1;
    }
};

// What a label or a mesh text shows, as a renderer lays it out.
struct TextBlock
{
    std::vector<RichTextRun> runs;
    float lineHeight = 0; // world units
    Vec2 box;             // world units; width 0: no wrapping, centred on the widest line
    TextAlign align = TextAlign::eCenter;
    bool underline = false;
    std::vector<RichTextRun> reserved; // laid out for its height only (TextLabel::m_reservedText)

    // The text of a draw item that is a label or a mesh text.
    static TextBlock Of(const DrawItem& a_item);
};

class ScreenView
{
public:
    // None without a camera, or with one that sees nothing.
    static std::optional<ScreenView> Of(const Camera* a_camera, int a_width, int a_height);

    Vec2 ToScreen(const Vec3& a_world) const;
    bool InFront(const Vec3& a_world) const;
    // Whether the box around the points reaches the target.
    bool Overlaps(const Vec2* a_points, int a_count) const;
    // Whether a circle around a_centre could reach the target.
    bool Near(const Vec2& a_centre, float a_radius) const;
    // The sprite's corners: top left, top right, bottom right, bottom left of the unflipped image.
    // False when it is behind the camera or off the target.
    bool SpriteCorners(const SpriteView& a_sprite, Vec2 (&a_corners)[4]) const;

    // Where the clip areas above an object (ClipArea) let it be drawn: none when nothing clips it.
    // An empty rectangle: nothing of it shows.
    std::optional<PixelRect> ClipFor(const SceneObject& a_object) const;

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetPixelsPerUnit() const { return m_pixelsPerUnit; }
    float GetTextScale() const;

private:
    ScreenView(const Camera& a_camera, float a_width, float a_height, float a_scaleX, float a_scaleY,
               float a_pixelsPerUnit);

    void CollectClips();

    const Camera* m_camera;
    // Every active clip area's rectangle on the target, screens already cut where they meet.
    std::vector<std::pair<const SceneObject*, PixelRect>> m_clips;
    float m_width, m_height;  // target pixels
    float m_scaleX, m_scaleY; // from the camera's screen (the input's size) to the target
    float m_pixelsPerUnit;
};

// A text block on the target, in two steps so that the renderer can pick its font size between
// them. Block coordinates are pixels, x right and y down, from the block's centre; they follow
// the object's rotation (not its mirroring), and unrotated text lands on whole pixels.
class TextPlacement
{
public:
    // False when the text would be smaller than a_minLinePx, behind the camera or far off the target.
    bool Begin(const ScreenView& a_view, const SceneObject& a_object, const TextBlock& a_block,
               float a_minLinePx);
    float GetLinePx() const { return m_linePx; }

    // Breaks the lines with the renderer's measure (at its font size); false when the block misses
    // the target.
    bool Layout(const TextLayout::Measure& a_measure);
    // Width in pixels of a text at a line height in pixels.
    using SizedMeasure = std::function<float(const std::string&, float)>;
    // The same at the player's text size: as large as the view's text scale asks, as far as the
    // wrapped lines still fit the label's box; GetLinePx then tells the size chosen.
    bool Layout(const SizedMeasure& a_measure);
    const std::vector<TextLine>& GetLines() const { return m_lines; }
    // Top of line a_index and the x its first piece starts at, in block coordinates.
    float GetLineTop(size_t a_index) const;
    float GetLineStart(size_t a_index) const;
    // The block's x axis on the target (a unit vector).
    Vec2 GetAxis() const { return {m_ux, m_uy}; }

    Vec2 ToScreen(float a_x, float a_y) const;
    // A rectangle of block coordinates: top left, top right, bottom right, bottom left.
    void Rect(float a_x, float a_y, float a_width, float a_height, Vec2 (&a_corners)[4]) const;

private:
    const ScreenView* m_view = nullptr;
    const SceneObject* m_object = nullptr;
    const TextBlock* m_block = nullptr;
    Vec2 m_origin;
    float m_linePx = 0, m_boxWidth = 0, m_boxHeight = 0, m_refWidth = 0, m_blockHeight = 0;
    float m_ux = 1, m_uy = 0;
    bool m_upright = true;
    std::vector<TextLine> m_lines;
};
