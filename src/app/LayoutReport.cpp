/*
 * Walks the scene's active objects and writes down where their texts and GUI colliders land on the
 * window. Each candidate becomes a PixelRect through the main camera's ScreenView, is dropped when
 * nothing of it lies inside both its clip and the window, is trimmed by Seen, and is turned into
 * JSON by Entry. Texts go through TextLines, which gives one box per line, while colliders are
 * projected corner by corner and named by TargetKind and CaptionOf. One object can add both text
 * entries and a target entry.
 */
#include "app/LayoutReport.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/DrawList.h"
#include "platform/MeshText.h"
#include "platform/Scene.h"
#include "platform/ScreenView.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"
#include "platform/Window.h"
#include "scene/SceneLayers.h"

using nlohmann::json;

namespace
{
PixelRect Grow(const PixelRect& a_rect, const Vec2& a_point)
{
    return {std::min(a_rect.x0, a_point.x), std::min(a_rect.y0, a_point.y), std::max(a_rect.x1, a_point.x),
            std::max(a_rect.y1, a_point.y)};
}

// Rects that don't overlap come out inverted, which callers test with IsEmpty: x spans 0 to 10 and
// 20 to 30 give x0 = 20 and x1 = 10.
PixelRect Intersect(const PixelRect& a_a, const PixelRect& a_b)
{
    return {std::max(a_a.x0, a_b.x0), std::max(a_a.y0, a_b.y0), std::min(a_a.x1, a_b.x1),
            std::min(a_a.y1, a_b.y1)};
}

// Rounds to one decimal, halves away from zero: 12.34 becomes 12.3.
double Tenth(float a_v)
{
    return std::round(static_cast<double>(a_v) * 10.0) / 10.0;
}

// Turns edges into position and size, rounding each by itself, so x plus width can miss the
// rounded right edge by a tenth: edges 0.04 and 0.16 give x 0 and width 0.1, though the right edge
// alone would round to 0.2.
json Entry(const SceneObject& a_object, const char* a_kind, const PixelRect& a_rect,
           const std::string& a_text, float a_lineHeight)
{
    return {
        {"object", a_object.GetName()},
        {"kind", a_kind},
        {"rect",
         {Tenth(a_rect.x0), Tenth(a_rect.y0), Tenth(a_rect.x1 - a_rect.x0), Tenth(a_rect.y1 - a_rect.y0)}},
        {"text", a_text},
        {"lineHeight", Tenth(a_lineHeight)}};
}

struct LineBox
{
    PixelRect rect;
    std::string text;
};

// Each line's box on the window, as the renderers place them.
std::vector<LineBox> TextLines(const ScreenView& a_view, const SceneObject& a_object,
                               const TextBlock& a_block, Window& a_window, float& a_linePx)
{
    std::vector<LineBox> out;
    TextPlacement place;
    // When the placement can't begin or lay out the block, the list is empty and a_linePx keeps
    // the caller's value.
    if (!place.Begin(a_view, a_object, a_block, 0)) return out;
    if (!place.Layout([&](const std::string& a_text, float a_px)
                      { return a_window.MeasureText(a_text, a_px); }))
        return out;
    a_linePx = place.GetLinePx();
    const float linePx = a_linePx;
    const std::vector<TextLine>& lines = place.GetLines();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // A line without width gets no entry, but i still counts it, so the lines below keep their
        // own start and top.
        if (lines[i].width <= 0) continue;
        Vec2 corners[4];
        place.Rect(place.GetLineStart(i), place.GetLineTop(i), lines[i].width, linePx, corners);
        // Starts from a corner, not from zeros, which would stretch the box to the window's
        // origin. Growing it over all four corners gives an upright box even when the text is
        // turned.
        PixelRect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const Vec2& c : corners)
            r = Grow(r, c);
        std::string text;
        for (const RichTextRun& piece : lines[i].pieces)
            text += piece.text;
        out.push_back({r, text});
    }
    return out;
}

// What of a_rect a player sees inside a_clip; where the clip reaches the window's edge the rect
// keeps its own extent, so that anything running off the window shows as doing so.
PixelRect Seen(const PixelRect& a_rect, const PixelRect& a_clip, const PixelRect& a_window)
{
    // In a window 540 wide, a rect from -20 to 400 under a clip from 0 to 300 is first cut to 0 to
    // 300. The clip's left edge is the window's, so x0 goes back to -20; its right edge is not, so
    // x1 stays 300.
    PixelRect r = Intersect(a_rect, a_clip);
    if (a_clip.x0 <= a_window.x0) r.x0 = a_rect.x0;
    if (a_clip.y0 <= a_window.y0) r.y0 = a_rect.y0;
    if (a_clip.x1 >= a_window.x1) r.x1 = a_rect.x1;
    if (a_clip.y1 >= a_window.y1) r.y1 = a_rect.y1;
    return r;
}

const char* TargetKind(const SceneObject& a_object)
{
    // The slider component is tested before the name, so a slider whose name starts like a list
    // row still counts as a slider.
    if (a_object.GetComponent<Slider>()) return "slider";
    const std::string& n = a_object.GetName();
    if (n.rfind("soldierlist_", 0) == 0 || n.rfind("itemlist_", 0) == 0) return "row";
    return "button";
}

std::string CaptionOf(const SceneObject& a_object)
{
    // This lookup can reach children the walk hasn't checked, so it tests active as well as
    // enabled. A label that fails the test doesn't end the search: the mesh text gets its turn.
    if (const TextLabel* t = a_object.GetComponentInChildren<TextLabel>(); t && t->IsActiveAndEnabled())
        return t->m_text;
    if (const MeshText* m = a_object.GetComponentInChildren<MeshText>(); m && m->IsActiveAndEnabled())
        return m->m_text;
    return "";
}
} // namespace

json LayoutReport::Layout(Scene& a_scene, Window& a_window)
{
    json list = json::array();
    const Camera* camera = a_scene.GetMainCamera();
    const int width = a_scene.Input().GetScreenWidth(), height = a_scene.Input().GetScreenHeight();
    const std::optional<ScreenView> view = ScreenView::Of(camera, width, height);
    // Without a view or a window area the caller still gets an object with a "layout" key, holding
    // an empty list.
    if (!view || width <= 0 || height <= 0) return {{"layout", list}};
    const PixelRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};

    a_scene.Walk(
        [&](SceneObject& o)
        {
            if (!o.IsActiveSelf()) return false;
            const std::optional<PixelRect> clipped = view->ClipFor(o);
            // With no clip area the window stands in for it, so Seen takes all four edges as the
            // window's and cuts nothing.
            const PixelRect clip = clipped ? *clipped : screen;
            // Returns true, unlike for an inactive object, so that the walk goes on below this
            // one; ClipFor is asked again for each object visited.
            if (Intersect(clip, screen).IsEmpty()) return true;
            // Shown at all: some of it inside both the clip and the window.
            auto visible = [&](const PixelRect& a_rect)
            { return !Intersect(Intersect(a_rect, clip), screen).IsEmpty(); };

            auto text = [&](const DrawItem& a_item, const Color& a_colour)
            {
                if (a_colour.a <= 0) return;
                float linePx = 0;
                // TextLines fills linePx before the loop body first runs, so every entry gets the
                // block's line height.
                for (const LineBox& line : TextLines(*view, o, TextBlock::Of(a_item), a_window, linePx))
                    if (visible(line.rect))
                        list.push_back(Entry(o, "text", Seen(line.rect, clip, screen), line.text, linePx));
            };
            if (const TextLabel* t = o.GetComponent<TextLabel>(); t && t->IsEnabled())
            {
                DrawItem item;
                item.label = t;
                text(item, t->m_color);
            }
            if (const MeshText* m = o.GetComponent<MeshText>(); m && m->IsEnabled())
            {
                DrawItem item;
                item.meshText = m;
                text(item, m->m_materialColor);
            }

            const BoxCollider* box = o.GetComponent<BoxCollider>();
            // The mask holds one bit per layer, so layer 5 is tested as 1 << 5 = 32. Colliders on
            // layers outside the GUI mask are not reported.
            if (box && box->IsEnabled() && (SceneLayers::c_guiMask & (1u << o.GetLayer())) != 0)
            {
                // Only the flat rectangle at the centre's depth is projected, and the box's z size
                // is ignored. A centre x of 1 and a width of 4 give corners at x -1 and 3.
                const Vec3 c = box->m_center, h = box->m_size * 0.5f;
                std::optional<PixelRect> r;
                for (const Vec3& corner : {Vec3(c.x - h.x, c.y - h.y, c.z), Vec3(c.x + h.x, c.y - h.y, c.z),
                                           Vec3(c.x + h.x, c.y + h.y, c.z), Vec3(c.x - h.x, c.y + h.y, c.z)})
                {
                    const Vec2 p = view->ToScreen(o.TransformPoint(corner));
                    // The first corner creates the rect and the other three grow it, so r holds a
                    // value once the loop ends.
                    r = r ? Grow(*r, p) : PixelRect{p.x, p.y, p.x, p.y};
                }
                if (visible(*r))
                    list.push_back(Entry(o, TargetKind(o), Seen(*r, clip, screen), CaptionOf(o), 0));
            }
            return true;
        });
    return {{"layout", list}};
}
