// The one scene renderer over a recording drawing surface: what a backend is asked to draw, in
// which order, inside which clip, and where text and its underline land.
#include "platform/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/ClipArea.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "support/CameraSceneFixture.h"

namespace
{
// Writes every call down. Fonts: the size is the line in whole pixels, each byte half a size wide.
class RecordingSurface : public DrawSurface
{
public:
    // One record shape serves every kind of call; fields a kind does not fill keep their defaults,
    // so read only those noted for that kind.
    struct Call
    {
        std::string kind; // begin, end, clip, image, fill, text, vignette
        std::string name; // image: sprite; text: the text
        ColorBytes color;
        std::optional<ClipRect> clip;
        Vec2 at;     // image, fill: the first corner; text: the start on the baseline, on screen
        float x = 0; // text: start and end in block coordinates
        float end = 0;
        float baseline = 0;
        Vec2 size; // fill: width and height of an upright quad
        bool flipX = false, flipY = false;
    };

    void Begin(const ColorBytes& a_background, int, int) override { Add("begin").color = a_background; }
    void End() override { Add("end"); }
    void SetClip(const std::optional<ClipRect>& a_clip) override { Add("clip").clip = a_clip; }
    // Only the first corner is kept. With an unturned sprite that is its top left, enough to check
    // placement.
    void DrawImage(const std::string& a_sprite, const Vec2 (&a_corners)[4], bool a_flipX, bool a_flipY,
                   const ColorBytes& a_color) override
    {
        Call& c = Add("image");
        c.name = a_sprite;
        c.at = a_corners[0];
        c.color = a_color;
        c.flipX = a_flipX;
        c.flipY = a_flipY;
    }
    void FillQuad(const Vec2 (&a_corners)[4], const ColorBytes& a_color) override
    {
        Call& c = Add("fill");
        c.at = a_corners[0];
        // Corners run clockwise from the top left, so 0 to 1 is the width and 0 to 3 the height.
        // On a turned quad these differences would not be its side lengths.
        c.size = {a_corners[1].x - a_corners[0].x, a_corners[3].y - a_corners[0].y};
        c.color = a_color;
    }
    bool HasFonts() const override { return m_hasFonts; }
    int GetFontSize(float a_linePx) override { return static_cast<int>(std::lround(a_linePx)); }
    // Ignores the size, so a test can change the font's metrics through m_line while the text size
    // stays the same.
    FontLine GetFontLine(int) override { return m_line; }
    float GetTextWidth(const std::string& a_text, int a_size) override
    {
        // Counts bytes, not characters: "ab" at size 32 is 2 * 32 / 2 = 32 wide.
        return static_cast<float>(a_text.size()) * static_cast<float>(a_size) / 2;
    }
    float DrawText(const TextPlacement& a_place, float a_x, float a_baseline, const std::string& a_text,
                   int a_size, const ColorBytes& a_color) override
    {
        Call& c = Add("text");
        c.name = a_text;
        c.color = a_color;
        c.x = a_x;
        c.baseline = a_baseline;
        // x, end and baseline stay in block coordinates, while this point is on the target, where
        // it can be compared with the corners of a fill.
        c.at = a_place.ToScreen(a_x, a_baseline);
        c.end = a_x + GetTextWidth(a_text, a_size);
        // Where the next run has to start. It comes from the same width rule as GetTextWidth, so
        // measured and drawn text agree.
        return c.end;
    }
    void DrawVignette(int, int) override { Add("vignette"); }

    // Flattens the calls to strings so that order can be compared at a glance. A clip that is set
    // and one that is lifted both read "clip"; use Of("clip") to tell them apart.
    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> kinds;
        for (const Call& c : m_calls)
            kinds.push_back(c.kind + (c.kind == "image" || c.kind == "text" ? " " + c.name : ""));
        return kinds;
    }
    // Returns copies, so a result stays valid when m_calls is cleared or grows with another draw.
    std::vector<Call> Of(const std::string& a_kind) const
    {
        std::vector<Call> found;
        for (const Call& c : m_calls)
            if (c.kind == a_kind) found.push_back(c);
        return found;
    }

    std::vector<Call> m_calls;
    bool m_hasFonts = true;
    // Height and ascent of the font's line, in that order, as the baseline test's formula uses
    // them.
    FontLine m_line{40, 30};

private:
    // The reference lasts only until the next Add, which may move the vector's storage, so each
    // caller fills its record before it returns.
    Call& Add(const std::string& a_kind)
    {
        m_calls.push_back({});
        m_calls.back().kind = a_kind;
        return m_calls.back();
    }
};

class SceneRendererTest : public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        // Must come first: the base fixture provides m_camera, which the next line writes to.
        CameraSceneFixture::SetUp();
        m_camera->m_background = {1, 0.5f, 0, 1};
    }

    SpriteView* AddSprite(const std::string& a_name, int a_order, SceneObject* a_parent = nullptr)
    {
        auto* sprite = m_scene.CreateObject(a_name, a_parent)->AddComponent<SpriteView>();
        // Object and sprite share one name, so an "image" entry in Kinds leads straight back to
        // the object that caused it.
        sprite->m_sprite = a_name;
        sprite->m_sortingOrder = a_order;
        return sprite;
    }

    TextLabel* AddLabel(const std::string& a_text)
    {
        auto* label = m_scene.CreateObject("label")->AddComponent<TextLabel>();
        label->m_text = a_text;
        label->m_fontSize = 1; // 32 pixels a line
        // 20 units are 640 pixels here, far more than the 96 of the longest label in these tests,
        // so the text stays on one line.
        label->m_boxSize = {20, 2};
        label->m_underline = true;
        return label;
    }

    // The surface is kept between calls, so a second Draw appends to the first one's record unless
    // the test clears it. The target's centre is (90, 160) and a unit is 32 pixels, which the
    // expected positions build on.
    void Draw()
    {
        SceneRenderer renderer(m_surface);
        renderer.Draw(m_scene, 180, 320);
    }

    RecordingSurface m_surface;
};
} // namespace

TEST_F(SceneRendererTest, ClipsAreSetAroundWhatTheyHoldAndLiftedBeforeTheVignette)
{
    m_camera->m_vignette = true;
    AddSprite("before", 0);
    SceneObject* box = m_scene.CreateObject("box");
    box->SetPosition({0.25f, 0, 0});
    box->AddComponent<ClipArea>()->m_size = {2, 1};
    AddSprite("inside", 1, box);
    AddSprite("after", 2);
    // Sorting order, not parentage, decides the sequence: 1 is in the box, 2 outside, 3 in it
    // again. The clip is therefore set, lifted and set once more.
    AddSprite("last inside", 3, box);
    SpriteView* clear = AddSprite("clear", 4);
    // Fully transparent, so it must not reach the surface at all.
    clear->m_color.a = 0;
    SceneObject* shut = m_scene.CreateObject("shut");
    // An area without any size shows nothing. Its sprite is left out, and no clip is set for it
    // either.
    shut->AddComponent<ClipArea>()->m_size = {0, 0};
    AddSprite("shut in", 5, shut);

    Draw();
    EXPECT_EQ(m_surface.Kinds(), (std::vector<std::string>{"begin", "image before", "clip", "image inside",
                                                           "clip", "image after", "clip", "image last inside",
                                                           "clip", "vignette", "end"}));
    const std::vector<RecordingSurface::Call> clips = m_surface.Of("clip");
    ASSERT_EQ(clips.size(), 4u);
    // Two units by one around (0.25, 0): from x 90 + (0.25 - 1) * 32 = 66.
    ASSERT_TRUE(clips[0].clip.has_value());
    // The top is 160 - 0.5 * 32 = 144, and 2 by 1 units give 64 by 32 pixels.
    EXPECT_EQ(*clips[0].clip, (ClipRect{66, 144, 64, 32}));
    EXPECT_FALSE(clips[1].clip.has_value());
    EXPECT_EQ(clips[2].clip, clips[0].clip);
    // Without this last lift the vignette would darken only the box instead of the whole target.
    EXPECT_FALSE(clips[3].clip.has_value());
    const ColorBytes background = m_surface.m_calls.front().color;
    // The half channel is 0.5 * 255 = 127.5, which rounds up to 128.
    EXPECT_EQ(background, (ColorBytes{255, 128, 0, 255}));
}

TEST_F(SceneRendererTest, SpritesGoWithTheirCornersFlipsAndColour)
{
    SpriteView* s = AddSprite("hero", 0);
    s->m_size = {2, 1};
    s->GetObject().SetPosition({1, 2, 0});
    s->m_flipX = true;
    s->m_color = {1, 0, 0, 0.5f};
    Draw();
    const std::vector<RecordingSurface::Call> images = m_surface.Of("image");
    ASSERT_EQ(images.size(), 1u);
    // Two units wide around x = 1, the sprite starts at world x = 0, the middle of the target.
    // Flipping does not swap the corners: the first one is still the left edge, and the flip
    // travels as a flag.
    EXPECT_FLOAT_EQ(images[0].at.x, 90);
    EXPECT_FLOAT_EQ(images[0].at.y, 160 - 2.5f * 32);
    EXPECT_TRUE(images[0].flipX);
    EXPECT_FALSE(images[0].flipY);
    EXPECT_EQ(images[0].color, (ColorBytes{255, 0, 0, 128}));
}

TEST_F(SceneRendererTest, TextRunsFollowEachOtherAndColouredOnesAreUnderlined)
{
    // The last two digits of the eight-digit colour are its alpha, so "cd" is clear. Each run is
    // two bytes, 2 * 32 / 2 = 32 pixels wide.
    AddLabel("Ab<color=#ff000000>cd</color><color=#00ff00>Ef</color>");
    Draw();
    const std::vector<RecordingSurface::Call> texts = m_surface.Of("text");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].name, "Ab");
    EXPECT_EQ(texts[1].name, "cd");
    EXPECT_EQ(texts[2].name, "Ef");
    for (size_t i = 1; i < texts.size(); ++i)
    {
        EXPECT_FLOAT_EQ(texts[i].x, texts[i - 1].end) << "each run starts where the one before ended";
        EXPECT_FLOAT_EQ(texts[i].baseline, texts[0].baseline);
    }
    EXPECT_EQ(texts[1].color.a, 0);

    // The clear run advances but is not underlined; the others are, each under its own stretch.
    const std::vector<RecordingSurface::Call> lines = m_surface.Of("fill");
    ASSERT_EQ(lines.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        // Run 1 is the clear one and has no line, so the second line belongs to run 2.
        const RecordingSurface::Call& text = texts[i == 0 ? 0 : 2];
        SCOPED_TRACE(text.name);
        EXPECT_EQ(lines[i].color, text.color);
        EXPECT_NEAR(lines[i].at.x, text.at.x, 1e-3f);
        // 7 % of the 32-pixel line below the baseline (upright text lands on whole pixels), 6 % of
        // it (rounded) thick.
        EXPECT_NEAR(lines[i].at.y, text.at.y + 32 * 0.07f, 0.5f);
        EXPECT_NEAR(lines[i].size.x, text.end - text.x, 1e-3f);
        // 32 * 0.06 = 1.92, rounded to 2.
        EXPECT_NEAR(lines[i].size.y, 2, 1e-3f);
    }
    // Underlines are drawn right after their run.
    EXPECT_EQ(m_surface.Kinds(),
              (std::vector<std::string>{"begin", "text Ab", "fill", "text cd", "text Ef", "fill", "end"}));
}

TEST_F(SceneRendererTest, TheBaselineHangsByTheFontsAscentInsideTheLine)
{
    AddLabel("Hi");
    Draw();
    const float tall = m_surface.Of("text").at(0).baseline;
    // Without this, at(0) below would read the first draw's text again and the difference would be
    // zero.
    m_surface.m_calls.clear();
    m_surface.m_line = {30, 20};
    Draw();
    // The first font gives (32 - 40) / 2 + 30 = 26 and this one (32 - 30) / 2 + 20 = 21, so the
    // baselines lie 5 pixels apart. Taking the difference cancels the line's top. The first font
    // is taller than the line, so its slack is negative.
    const float short_ = m_surface.Of("text").at(0).baseline;
    // The line's slack is shared above and below: (32 - height) / 2 + ascent.
    EXPECT_FLOAT_EQ(tall - short_, (32 - 40) / 2.0f + 30 - ((32 - 30) / 2.0f + 20));
}

TEST_F(SceneRendererTest, WithoutFontsOrCameraOnlyTheFrameIsDrawn)
{
    AddLabel("Hi");
    // The label is passed over, but the frame is still opened and closed.
    m_surface.m_hasFonts = false;
    Draw();
    EXPECT_EQ(m_surface.Kinds(), (std::vector<std::string>{"begin", "end"}));

    // A scene with no camera has no background colour to offer, so the frame begins in opaque
    // black. The separate surface keeps the first draw's calls out of the comparison.
    Scene empty;
    RecordingSurface surface;
    SceneRenderer(surface).Draw(empty, 180, 320);
    EXPECT_EQ(surface.Kinds(), (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(surface.m_calls.front().color, (ColorBytes{0, 0, 0, 255}));
}

TEST_F(SceneRendererTest, MeasuringUsesTheFontSizeTextIsDrawnAt)
{
    // Measuring at the unrounded 31.6 would give 31.6, so the result shows that the size went
    // through GetFontSize.
    SceneRenderer renderer(m_surface);
    // 31.6 pixels a line draws at size 32: two bytes at half of it.
    EXPECT_FLOAT_EQ(renderer.MeasureText("ab", 31.6f), 32);
}

TEST(SceneRendererVignetteTest, ClearInTheMiddleDarkestInTheCornersTouchingEveryEdge)
{
    // Deliberately not square: on a square target an ellipse and a circle would give the same
    // mask.
    const int w = 100, h = 400;
    const std::vector<std::uint8_t> mask = SceneRenderer::VignetteMask(w, h);
    ASSERT_EQ(mask.size(), static_cast<size_t>(w * h));
    // The mask is stored row by row, so row y starts at y * w. The int result makes failures print
    // as numbers rather than characters.
    auto at = [&](int a_x, int a_y) { return static_cast<int>(mask[static_cast<size_t>(a_y * w + a_x)]); };
    EXPECT_EQ(at(w / 2, h / 2), 0);
    EXPECT_GT(at(0, 0), 150);
    // The limit follows the renderer's constant, so changing the darkness does not break this
    // check, though the corner must stay above 150.
    EXPECT_LE(at(0, 0), static_cast<int>(std::lround(SceneRenderer::c_vignetteDarkest * 255)));
    // An ellipse: the middle of a long edge is as dark as the middle of a short one.
    EXPECT_NEAR(at(0, h / 2), at(w / 2, 0), 2);
    EXPECT_GT(at(0, h / 2), 0);
    // Strides of 37 and 13 sample 11 rows by 8 columns instead of all 40000 pixels. Each sample is
    // compared with its mirror image, x = 0 with x = 99 and y = 0 with y = 399.
    for (int y = 0; y < h; y += 37)
        for (int x = 0; x < w; x += 13)
        {
            EXPECT_EQ(at(x, y), at(w - 1 - x, y));
            EXPECT_EQ(at(x, y), at(x, h - 1 - y));
        }
    // A target without width yields an empty mask, so a caller can get nothing back and must not
    // index it unchecked.
    EXPECT_TRUE(SceneRenderer::VignetteMask(0, 10).empty());
}
