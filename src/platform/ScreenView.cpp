/*
 * Maps world positions to target pixels and works out where sprites and text blocks land and what
 * clip areas leave of them. ScreenView::Of fixes the target size and scales and gathers the clip
 * rectangles once, while point conversions keep asking the camera, so a view suits a scene that
 * does not move meanwhile. TextPlacement runs in order: Begin keeps pointers to the view, object
 * and block, a Layout call breaks the lines and sets the axes, and then the line getters and Rect
 * can be used. What Begin was given must outlive the Layout call and GetLineStart.
 */
#include "platform/ScreenView.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/ClipArea.h"
#include "platform/DrawList.h"
#include "platform/InputState.h"
#include "platform/MeshText.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/SpriteView.h"

// A label wins when an item has both. An item with neither gives a block of line height 0, which
// Begin rejects for any positive minimum size.
TextBlock TextBlock::Of(const DrawItem& a_item)
{
    if (const TextLabel* l = a_item.label)
        return {RichText::Parse(l->m_text, l->m_color),
                l->m_fontSize,
                l->m_boxSize,
                l->m_alignment,
                l->m_underline,
                l->m_reservedText.empty() ? std::vector<RichTextRun>{}
                                          : RichText::Parse(l->m_reservedText, l->m_color)};
    // The text goes in as a single run without RichText::Parse, and the zero box turns wrapping
    // off.
    if (const MeshText* m = a_item.meshText)
        return {{{m->m_text, m->m_materialColor}}, m->m_characterSize, {0, 0}, m->m_alignment, false, {}};
    return {};
}

ScreenView::ScreenView(const Camera& a_camera, float a_width, float a_height, float a_scaleX, float a_scaleY,
                       float a_pixelsPerUnit)
    : m_camera(&a_camera), m_width(a_width), m_height(a_height), m_scaleX(a_scaleX), m_scaleY(a_scaleY),
      m_pixelsPerUnit(a_pixelsPerUnit)
{
}

std::optional<ScreenView> ScreenView::Of(const Camera* a_camera, int a_width, int a_height)
{
    if (!a_camera || a_camera->m_orthographicSize <= 0) return std::nullopt;
    const InputState& input = a_camera->GetScene().Input();
    const float w = static_cast<float>(a_width), h = static_cast<float>(a_height);
    // Camera points come in pixels of the input's screen: an input 800 wide on a target 1600 wide
    // gives a scale of 2. An input without a size counts as 1:1, which also avoids dividing by
    // zero. Pixels per unit come from the height: 1000 pixels over a half extent of 5 make 100.
    ScreenView view(*a_camera, w, h,
                    input.GetScreenWidth() > 0 ? w / static_cast<float>(input.GetScreenWidth()) : 1.0f,
                    input.GetScreenHeight() > 0 ? h / static_cast<float>(input.GetScreenHeight()) : 1.0f,
                    h / (2.0f * a_camera->GetHalfExtents().y));
    // Has to follow construction, since it converts corners through ToScreen, which needs the
    // scales and the height.
    view.CollectClips();
    return view;
}

namespace
{
// A clip area in world units, after scale, growth and trim. It is axis-aligned: the object's
// rotation is not taken into account.
struct WorldRect
{
    const SceneObject* object;
    Vec2 centre, half;
    bool screen;
};

// Strictly less, so rectangles that merely touch do not overlap: centres 10 apart with halves of 5
// and 5 need no seam.
bool Overlap(const WorldRect& a_a, const WorldRect& a_b, int a_axis)
{
    const float gap =
        a_axis == 0 ? std::fabs(a_b.centre.x - a_a.centre.x) : std::fabs(a_b.centre.y - a_a.centre.y);
    const float reach = a_axis == 0 ? a_a.half.x + a_b.half.x : a_a.half.y + a_b.half.y;
    return gap < reach;
}

// Returns a reference so that the seam code can write the chosen side of a bound as well as read
// it.
float& Axis(Vec2& a_v, int a_axis)
{
    return a_axis == 0 ? a_v.x : a_v.y;
}
} // namespace

void ScreenView::CollectClips()
{
    std::vector<WorldRect> rects;
    const Vec2 growth = m_camera->GetGrowth();
    m_camera->GetScene().Walk(
        [&](SceneObject& a_object)
        {
            if (!a_object.IsActiveSelf()) return false;
            const ClipArea* clip = a_object.GetComponent<ClipArea>();
            if (!clip || !clip->IsEnabled()) return true;
            const Vec3 pos = a_object.GetPosition();
            const Vec3 scale = a_object.GetLossyScale();
            // The absolute scale keeps a mirrored object from turning its rectangle inside out.
            Vec2 half{clip->m_size.x * 0.5f * std::fabs(scale.x), clip->m_size.y * 0.5f * std::fabs(scale.y)};
            if (clip->m_screen) half = {half.x * growth.x, half.y * growth.y};
            // The trim is in world units, untouched by scale or growth, and capped at the full
            // height so the half height cannot go negative. Raising the centre by half the trim
            // keeps the top edge in place: centre 0, half 5 and trim 2 become centre 1, half 4, so
            // -5..5 turns into -3..5.
            const float trim = std::min(clip->m_trimBottom, 2 * half.y);
            rects.push_back(
                {&a_object, {pos.x, pos.y + trim / 2}, {half.x, half.y - trim / 2}, clip->m_screen});
            return true;
        });

    // Screens that overlap once grown share the overlap: the seam runs from the far edge of one
    // (camera in front of it) to the near edge of the other (camera in front of that one).
    const Vec3 cam = m_camera->GetObject().GetPosition();
    // Cuts go here while the rectangles stay whole, so every pair's seam is worked out from uncut
    // sizes, and the min and max below keep the tightest of several cuts.
    std::vector<std::pair<Vec2, Vec2>> bounds; // min, max per rectangle
    for (const WorldRect& r : rects)
        bounds.push_back(
            {{r.centre.x - r.half.x, r.centre.y - r.half.y}, {r.centre.x + r.half.x, r.centre.y + r.half.y}});
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b)
        {
            const WorldRect &ra = rects[a], &rb = rects[b];
            if (!ra.screen || !rb.screen || !Overlap(ra, rb, 0) || !Overlap(ra, rb, 1)) continue;
            const Vec2 d{rb.centre.x - ra.centre.x, rb.centre.y - ra.centre.y};
            // Cuts along the axis where the centres are further apart relative to the combined
            // halves, compared by cross-multiplying. With d = (8, 2) and halves of 5 x 10 each, 8
            // * 20 > 2 * 10 picks x; a tie picks y.
            const int axis =
                std::fabs(d.x) * (ra.half.y + rb.half.y) > std::fabs(d.y) * (ra.half.x + rb.half.x) ? 0 : 1;
            Vec2 dv = d, camOffset{cam.x - ra.centre.x, cam.y - ra.centre.y};
            Vec2 ha = ra.half, hb = rb.half;
            const float dist = std::fabs(Axis(dv, axis));
            // The distance is 0 only when the centres coincide; there is no side to cut then, and
            // the division below would fail.
            if (dist <= 0) continue;
            const float sign = Axis(dv, axis) > 0 ? 1.0f : -1.0f;
            // How far the camera has gone from a's centre (0) to b's (1). With halves of 6 and
            // centres 10 apart, the seam lies 6 from a's centre at t = 0, 5 halfway and 4 at t =
            // 1.
            const float t = MathF::Clamp01(Axis(camOffset, axis) * sign / dist);
            const float seam = MathF::Lerp(Axis(ha, axis), dist - Axis(hb, axis), t);
            const float at = (axis == 0 ? ra.centre.x : ra.centre.y) + sign * seam;
            // With b on the positive side, a loses its upper end and b its lower one; otherwise
            // the ends swap.
            if (sign > 0)
            {
                Axis(bounds[a].second, axis) = std::min(Axis(bounds[a].second, axis), at);
                Axis(bounds[b].first, axis) = std::max(Axis(bounds[b].first, axis), at);
            }
            else
            {
                Axis(bounds[a].first, axis) = std::max(Axis(bounds[a].first, axis), at);
                Axis(bounds[b].second, axis) = std::min(Axis(bounds[b].second, axis), at);
            }
        }

    m_clips.clear();
    for (size_t i = 0; i < rects.size(); ++i)
    {
        // World y points up and target y down, so the top left corner takes the smallest x with
        // the largest y.
        const Vec2 topLeft = ToScreen({bounds[i].first.x, bounds[i].second.y, 0});
        const Vec2 bottomRight = ToScreen({bounds[i].second.x, bounds[i].first.y, 0});
        m_clips.push_back({rects[i].object,
                           {std::round(topLeft.x), std::round(topLeft.y), std::round(bottomRight.x),
                            std::round(bottomRight.y)}});
    }
}

// Starts at the object itself, so its own clip area counts too, and intersects every one found on
// the way up to the root.
std::optional<PixelRect> ScreenView::ClipFor(const SceneObject& a_object) const
{
    std::optional<PixelRect> result;
    if (m_clips.empty()) return result;
    for (const SceneObject* o = &a_object; o; o = o->GetParent())
        for (const auto& [object, rect] : m_clips)
            if (object == o)
            {
                // Areas that do not meet give a reversed rectangle, which IsEmpty reports: 0..10
                // with 20..30 becomes x0 = 20, x1 = 10.
                if (!result)
                    result = rect;
                else
                    result = PixelRect{std::max(result->x0, rect.x0), std::max(result->y0, rect.y0),
                                       std::min(result->x1, rect.x1), std::min(result->y1, rect.y1)};
            }
    return result;
}

// Scales to the target and flips y: at height 600 and scale 2, a camera y of 100 lands on 400.
// Depth is dropped, so callers that care test InFront first.
Vec2 ScreenView::ToScreen(const Vec3& a_world) const
{
    const Vec3 p = m_camera->WorldToScreenPoint(a_world);
    return {p.x * m_scaleX, m_height - p.y * m_scaleY};
}

bool ScreenView::InFront(const Vec3& a_world) const
{
    return m_camera->WorldToScreenPoint(a_world).z >= 0;
}

// Needs at least one point. Touching the edge counts, and a rotated shape may pass on its bounding
// box alone.
bool ScreenView::Overlaps(const Vec2* a_points, int a_count) const
{
    float minX = a_points[0].x, maxX = minX, minY = a_points[0].y, maxY = minY;
    for (int i = 1; i < a_count; ++i)
    {
        minX = std::min(minX, a_points[i].x);
        maxX = std::max(maxX, a_points[i].x);
        minY = std::min(minY, a_points[i].y);
        maxY = std::max(maxY, a_points[i].y);
    }
    return maxX >= 0 && minX <= m_width && maxY >= 0 && minY <= m_height;
}

// Tests the square around the circle, so it may let through something just past a corner but does
// not reject a circle that reaches the target.
bool ScreenView::Near(const Vec2& a_centre, float a_radius) const
{
    return a_centre.x + a_radius >= 0 && a_centre.x - a_radius <= m_width && a_centre.y + a_radius >= 0 &&
           a_centre.y - a_radius <= m_height;
}

bool ScreenView::SpriteCorners(const SpriteView& a_sprite, Vec2 (&a_corners)[4]) const
{
    const SceneObject& o = a_sprite.GetObject();
    const Vec3 pos = o.GetPosition();
    if (!InFront(pos)) return false;
    const Vec3 scale = o.GetLossyScale();
    const Quat rot = o.GetRotation();
    // The scale keeps its sign here: a size of 4 at scale -1 gives hx = -2, so the image's top
    // left corner lands on the right and the sprite is drawn mirrored.
    const float hx = a_sprite.m_size.x * scale.x * 0.5f, hy = a_sprite.m_size.y * scale.y * 0.5f;
    const Vec3 local[4] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
    for (int i = 0; i < 4; ++i)
        a_corners[i] = ToScreen(pos + rot * local[i]);
    return Overlaps(a_corners, 4);
}

bool TextPlacement::Begin(const ScreenView& a_view, const SceneObject& a_object, const TextBlock& a_block,
                          float a_minLinePx)
{
    m_view = &a_view;
    m_object = &a_object;
    m_block = &a_block;
    m_lines.clear();
    const Vec3 pos = a_object.GetPosition();
    if (!a_view.InFront(pos)) return false;
    const Vec3 scale = a_object.GetLossyScale();
    // Capped at twice the target's height, which bounds the font size a renderer is asked for
    // however close the camera is.
    m_linePx =
        std::min(a_block.lineHeight * std::fabs(scale.y) * a_view.GetPixelsPerUnit(), 2 * a_view.GetHeight());
    if (m_linePx < a_minLinePx) return false;
    m_boxWidth = a_block.box.x * std::fabs(scale.x) * a_view.GetPixelsPerUnit();
    m_boxHeight = a_block.box.y * std::fabs(scale.y) * a_view.GetPixelsPerUnit();
    const float boxHeight = m_boxHeight;

    // Labels of the other screens are far off: skip them before measuring at sizes never drawn.
    m_origin = a_view.ToScreen(pos);
    size_t chars = 0;
    for (const RichTextRun& r : a_block.runs)
        chars += r.text.size();
    // A generous guess that needs no measuring. Without a box each byte counts as one line height
    // wide: 10 characters at 20 px reach 200, plus a margin of 80. Box width plus height covers
    // the box at any rotation.
    const float reach = m_boxWidth > 0 ? m_boxWidth + boxHeight : static_cast<float>(chars) * m_linePx;
    return a_view.Near(m_origin, reach + 4 * m_linePx);
}

// Never below 1, so the setting can enlarge text but not shrink it.
float ScreenView::GetTextScale() const
{
    return std::max(1.0f, m_camera->m_textScale);
}

bool TextPlacement::Layout(const SizedMeasure& a_measure)
{
    // Larger text only where the box was made for it: a label without a box keeps its size, and one
    // whose lines would no longer fit steps down towards the authored size.
    constexpr int c_fitSteps = 8;
    const float base = m_linePx;
    const float want = std::min(base * m_view->GetTextScale(), 2 * m_view->GetHeight());
    float px = base;
    if (want > base && m_boxWidth > 0 && m_boxHeight > 0)
        for (int i = 0; i < c_fitSteps; ++i)
        {
            // Tries sizes from the largest down: base 20 and want 36 give 36, 34 and so on to 22.
            // The base size is not tested; it is what remains when none of these fit.
            const float tryPx = want - (want - base) * static_cast<float>(i) / c_fitSteps;
            const auto lines =
                TextLayout::Wrap(m_block->runs, m_boxWidth,
                                 [&](const std::string& a_text) { return a_measure(a_text, tryPx); });
            float widest = 0;
            for (const TextLine& line : lines)
                widest = std::max(widest, line.width);
            // Half a pixel of slack absorbs float rounding. The width is checked too, in case a
            // line came out of Wrap wider than the box.
            if (static_cast<float>(lines.size()) * tryPx <= m_boxHeight + 0.5f && widest <= m_boxWidth + 0.5f)
            {
                px = tryPx;
                break;
            }
        }
    // Must be set before the call below, which computes the block's height from it.
    m_linePx = px;
    return Layout([&](const std::string& a_text) { return a_measure(a_text, px); });
}

bool TextPlacement::Layout(const TextLayout::Measure& a_measure)
{
    m_lines = TextLayout::Wrap(m_block->runs, m_boxWidth, a_measure);
    float widest = 0;
    for (const TextLine& line : m_lines)
        widest = std::max(widest, line.width);
    m_refWidth = m_boxWidth > 0 ? m_boxWidth : widest;
    size_t lineCount = m_lines.size();
    // Reserved text only adds height: one line of text with three reserved makes a block three
    // lines high, with the text on its top line.
    if (!m_block->reserved.empty())
        lineCount = std::max(lineCount, TextLayout::Wrap(m_block->reserved, m_boxWidth, a_measure).size());
    m_blockHeight = static_cast<float>(lineCount) * m_linePx;

    // The text's own axes on screen, y down: follows the object's rotation, not its mirroring.
    const Vec3 pos = m_object->GetPosition();
    // Projects a step of one unit along the object's x axis and normalises it; if both ends land
    // on the same point, the text is taken as horizontal.
    const Vec2 xEnd = m_view->ToScreen(pos + m_object->GetRotation() * Vec3(1, 0, 0));
    float ux = xEnd.x - m_origin.x, uy = xEnd.y - m_origin.y;
    const float len = std::sqrt(ux * ux + uy * uy);
    m_ux = len > 0 ? ux / len : 1.0f;
    m_uy = len > 0 ? uy / len : 0.0f;
    m_upright = std::fabs(m_uy) < 1e-4f && m_ux > 0;
    // Whole pixels keep unrotated text sharp.
    if (m_upright) m_origin = {std::round(m_origin.x), std::round(m_origin.y)};

    // Comes last because Rect needs the origin and axes set above.
    Vec2 bounds[4];
    Rect(-m_refWidth / 2, -m_blockHeight / 2, m_refWidth, m_blockHeight, bounds);
    return m_view->Overlaps(bounds, 4);
}

// Three lines of 20 px start at -30, -10 and 10.
float TextPlacement::GetLineTop(size_t a_index) const
{
    return -m_blockHeight / 2 + static_cast<float>(a_index) * m_linePx;
}

// The index must be below the line count. For a reference width of 100 and a line of 40, left
// starts at -50, centre at -20 and right at 10.
float TextPlacement::GetLineStart(size_t a_index) const
{
    const float width = m_lines[a_index].width;
    switch (m_block->align)
    {
    case TextAlign::eLeft:
        return -m_refWidth / 2;
    case TextAlign::eCenter:
        return -width / 2;
    default:
        return m_refWidth / 2 - width;
    }
}

// Turned text is rotated about the origin, with the y axis a quarter turn from the x axis. Upright
// text skips that and rounds each offset from the already whole origin.
Vec2 TextPlacement::ToScreen(float a_x, float a_y) const
{
    if (m_upright) return {m_origin.x + std::round(a_x), m_origin.y + std::round(a_y)};
    return {m_origin.x + m_ux * a_x - m_uy * a_y, m_origin.y + m_uy * a_x + m_ux * a_y};
}

void TextPlacement::Rect(float a_x, float a_y, float a_width, float a_height, Vec2 (&a_corners)[4]) const
{
    a_corners[0] = ToScreen(a_x, a_y);
    a_corners[1] = ToScreen(a_x + a_width, a_y);
    a_corners[2] = ToScreen(a_x + a_width, a_y + a_height);
    a_corners[3] = ToScreen(a_x, a_y + a_height);
}
