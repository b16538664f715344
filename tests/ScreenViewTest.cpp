// Where sprites and text land on a render target: the placement every renderer draws by.
#include "platform/ScreenView.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Camera.h"
#include "platform/ClipArea.h"
#include "platform/DrawList.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "support/CameraSceneFixture.h"

namespace
{
class ScreenViewTest : public CameraSceneFixture
{
protected:
    ScreenView View() const { return *ScreenView::Of(m_camera, 180, 320); }

    // A label one unit a line, and the draw item a renderer would be handed for it.
    TextLabel* AddLabel(const std::string& a_text, Vec2 a_box, TextAlign a_alignment, DrawItem& a_item)
    {
        auto* label = m_scene.CreateObject("label")->AddComponent<TextLabel>();
        label->m_text = a_text;
        label->m_fontSize = 1;
        label->m_boxSize = a_box;
        label->m_alignment = a_alignment;
        a_item.label = label;
        return label;
    }
};

void ExpectPoint(const Vec2& a_got, float a_x, float a_y)
{
    EXPECT_NEAR(a_got.x, a_x, 1e-3f);
    EXPECT_NEAR(a_got.y, a_y, 1e-3f);
}

// Ten target pixels a character, whatever the text.
float TenPerChar(const std::string& a_text)
{
    return 10.0f * static_cast<float>(a_text.size());
}
} // namespace

TEST_F(ScreenViewTest, NoCameraOrOneThatSeesNothingGivesNoView)
{
    EXPECT_FALSE(ScreenView::Of(nullptr, 180, 320).has_value());
    m_camera->m_orthographicSize = 0;
    EXPECT_FALSE(ScreenView::Of(m_camera, 180, 320).has_value());
}

TEST_F(ScreenViewTest, SpriteCornersRunClockwiseFromTheTopLeftAndFollowScaleAndTurn)
{
    auto* sprite = m_scene.CreateObject("sprite")->AddComponent<SpriteView>();
    sprite->m_size = {2, 1};
    sprite->GetObject().SetPosition({1, 2, 0});
    Vec2 c[4];
    ASSERT_TRUE(View().SpriteCorners(*sprite, c));
    ExpectPoint(c[0], 90 + 0 * 32, 160 - 2.5f * 32);
    ExpectPoint(c[1], 90 + 2 * 32, 160 - 2.5f * 32);
    ExpectPoint(c[2], 90 + 2 * 32, 160 - 1.5f * 32);
    ExpectPoint(c[3], 90 + 0 * 32, 160 - 1.5f * 32);

    // A quarter turn (counter-clockwise in the world, y up) puts the image's top left at the bottom left.
    sprite->GetObject().SetPosition({0, 0, 0});
    sprite->GetObject().SetRotation(Quat::Euler(0, 0, 90));
    sprite->GetObject().SetLocalScale({2, 2, 1});
    ASSERT_TRUE(View().SpriteCorners(*sprite, c));
    ExpectPoint(c[0], 90 - 1 * 32, 160 + 2 * 32);
    ExpectPoint(c[1], 90 - 1 * 32, 160 - 2 * 32);
    ExpectPoint(c[2], 90 + 1 * 32, 160 - 2 * 32);
}

TEST_F(ScreenViewTest, SpritesOffTheTargetOrBehindTheCameraArePassedOver)
{
    auto* sprite = m_scene.CreateObject("sprite")->AddComponent<SpriteView>();
    sprite->m_size = {2, 2};
    Vec2 c[4];
    sprite->GetObject().SetPosition({0, 20, 0}); // the next screen up
    EXPECT_FALSE(View().SpriteCorners(*sprite, c));
    sprite->GetObject().SetPosition({3.5f, 0, 0}); // one unit still reaches in from the right
    EXPECT_TRUE(View().SpriteCorners(*sprite, c));
    sprite->GetObject().SetPosition({0, 0, -11});
    EXPECT_FALSE(View().SpriteCorners(*sprite, c));
}

struct AlignCase
{
    TextAlign align;
    float firstStart, secondStart;
};

class TextPlacementAlign : public ScreenViewTest, public ::testing::WithParamInterface<AlignCase>
{
};

// A box four units (128 px) wide with lines of 20 and 40 px: left ends at the box, centred lines
// about the middle, right ends at the box's right edge.
TEST_P(TextPlacementAlign, LinesStartByAlignment)
{
    DrawItem item;
    TextLabel* label = AddLabel("ab\ncdef", {4, 2}, GetParam().align, item);
    const TextBlock block = TextBlock::Of(item);
    const ScreenView view = View();

    TextPlacement place;
    ASSERT_TRUE(place.Begin(view, label->GetObject(), block, 2));
    EXPECT_FLOAT_EQ(place.GetLinePx(), 32);
    ASSERT_TRUE(place.Layout(TenPerChar));
    ASSERT_EQ(place.GetLines().size(), 2u);
    EXPECT_FLOAT_EQ(place.GetLineTop(0), -32);
    EXPECT_FLOAT_EQ(place.GetLineTop(1), 0);
    EXPECT_FLOAT_EQ(place.GetLineStart(0), GetParam().firstStart);
    EXPECT_FLOAT_EQ(place.GetLineStart(1), GetParam().secondStart);
    // Upright: block coordinates are target pixels from the label's centre.
    ExpectPoint(place.ToScreen(-64, -32), 90 - 64, 160 - 32);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextPlacementAlign,
                         ::testing::Values(AlignCase{TextAlign::eLeft, -64, -64},
                                           AlignCase{TextAlign::eCenter, -10, -20},
                                           AlignCase{TextAlign::eRight, 44, 24}));

// A text spelt out letter by letter reserves its finished height: the first line stays put as more
// lines appear, where an ordinary centred block would climb half a line with each new one.
TEST_F(ScreenViewTest, AReservedTextKeepsTheFirstLineInPlace)
{
    const ScreenView view = View();
    auto firstLineTop = [&](const std::string& a_shown, const std::string& a_reserved)
    {
        DrawItem item;
        TextLabel* label = AddLabel(a_shown, {4, 4}, TextAlign::eCenter, item);
        label->m_reservedText = a_reserved;
        const TextBlock block = TextBlock::Of(item);
        TextPlacement place;
        EXPECT_TRUE(place.Begin(view, label->GetObject(), block, 2));
        EXPECT_TRUE(place.Layout(TenPerChar));
        return place.GetLineTop(0);
    };
    const std::string full = "ab\ncd\nef";
    EXPECT_FLOAT_EQ(firstLineTop("a", full), -48);
    EXPECT_FLOAT_EQ(firstLineTop("ab\nc", full), -48);
    EXPECT_FLOAT_EQ(firstLineTop(full, full), -48);
    // Without a reserve the block is centred on what it shows.
    EXPECT_FLOAT_EQ(firstLineTop("a", ""), -16);
    EXPECT_FLOAT_EQ(firstLineTop("ab\nc", ""), -32);
}

TEST_F(ScreenViewTest, TurnedTextFollowsTheObjectAndTinyOrFarTextIsSkipped)
{
    DrawItem item;
    TextLabel* label = AddLabel("abc", {0, 0}, TextAlign::eCenter, item);
    label->GetObject().SetRotation(Quat::Euler(0, 0, 90));
    const TextBlock block = TextBlock::Of(item);
    const ScreenView view = View();

    TextPlacement place;
    ASSERT_TRUE(place.Begin(view, label->GetObject(), block, 2));
    ASSERT_TRUE(place.Layout(TenPerChar));
    // The block's x axis points up the target; its y axis (down the text) to the right.
    EXPECT_NEAR(place.GetAxis().x, 0, 1e-5f);
    EXPECT_NEAR(place.GetAxis().y, -1, 1e-5f);
    ExpectPoint(place.ToScreen(15, 0), 90, 160 - 15);
    ExpectPoint(place.ToScreen(0, 16), 90 + 16, 160);
    // Without a box the widest line is the reference: centred about the label.
    EXPECT_FLOAT_EQ(place.GetLineStart(0), -15);

    label->m_fontSize = 0.05f; // 1.6 px lines
    EXPECT_FALSE(place.Begin(view, label->GetObject(), TextBlock::Of(item), 2));
    label->m_fontSize = 1;
    label->GetObject().SetPosition({0, 100, 0}); // the menu screen, far above
    EXPECT_FALSE(place.Begin(view, label->GetObject(), TextBlock::Of(item), 2));
}

// A camera laid out for 9:16 on a 9:18 screen keeps the design width (5.625 units across at
// orthographic size 5) and sees more height; on a 3:4 screen it keeps the height, as before.
TEST_F(ScreenViewTest, ACameraWithADesignAspectKeepsTheWidthOnATallScreenAndTheHeightOnAWideOne)
{
    m_camera->m_designAspect = 9.0f / 16;
    m_scene.Input().BeginFrame({}, 90, 180);
    EXPECT_NEAR(m_camera->GetHalfExtents().x, 2.8125f, 1e-5f);
    EXPECT_NEAR(m_camera->GetHalfExtents().y, 5.625f, 1e-5f);
    EXPECT_NEAR(m_camera->GetGrowth().y, 1.125f, 1e-5f);
    EXPECT_EQ(m_camera->GetGrowth().x, 1.0f);
    const ScreenView tall = *ScreenView::Of(m_camera, 90, 180);
    EXPECT_NEAR(tall.GetPixelsPerUnit(), 90 / 5.625f, 1e-4f);
    ExpectPoint(tall.ToScreen({2.8125f, 5.625f, 0}), 90, 0); // the design's right edge at the window's

    m_scene.Input().BeginFrame({}, 120, 160);
    EXPECT_NEAR(m_camera->GetHalfExtents().x, 3.75f, 1e-5f);
    EXPECT_NEAR(m_camera->GetHalfExtents().y, 5, 1e-5f);
    EXPECT_NEAR(m_camera->GetGrowth().x, (120.0f / 160) / (9.0f / 16), 1e-5f);
}

// Two screens stacked 10 units apart on a tall phone overlap once grown; at rest in front of the
// lower one all of it shows (its grown top too) and nothing of the upper one, and halfway through
// the glide each shows down to and up from the middle.
TEST_F(ScreenViewTest, GrownScreensShareTheirOverlapByWhereTheCameraIs)
{
    m_camera->m_designAspect = 9.0f / 16;
    m_scene.Input().BeginFrame({}, 90, 180); // 5.625 units up and down instead of 5
    auto screen = [&](const char* a_name, float a_y)
    {
        SceneObject* o = m_scene.CreateObject(a_name);
        o->SetPosition({0, a_y, 0});
        ClipArea* clip = o->AddComponent<ClipArea>();
        clip->m_size = {5.625f, 10};
        clip->m_screen = true;
        return m_scene.CreateObject(std::string(a_name) + "_part", o);
    };
    SceneObject* lower = screen("lower", 0);
    SceneObject* upper = screen("upper", 10);

    std::optional<PixelRect> low = ScreenView::Of(m_camera, 90, 180)->ClipFor(*lower);
    ASSERT_TRUE(low.has_value());
    EXPECT_NEAR(low->y0, 0, 0.5f);
    EXPECT_NEAR(low->y1, 180, 0.5f);
    std::optional<PixelRect> up = ScreenView::Of(m_camera, 90, 180)->ClipFor(*upper);
    ASSERT_TRUE(up.has_value());
    EXPECT_TRUE(up->y1 <= 0.5f) << "the upper screen shows at the top edge";

    m_camera->GetObject().SetPosition({0, 5, -10});
    const ScreenView mid = *ScreenView::Of(m_camera, 90, 180);
    EXPECT_NEAR(mid.ClipFor(*lower)->y0, 90, 0.5f);
    EXPECT_NEAR(mid.ClipFor(*upper)->y1, 90, 0.5f);
    EXPECT_FALSE(mid.ClipFor(*m_scene.CreateObject("elsewhere")).has_value());
}

// At a larger text size a label grows while its wrapped lines still fit its box, and keeps its
// own size where they would not.
TEST_F(ScreenViewTest, ALargerTextSizeGrowsTextOnlyAsFarAsItsBoxHasRoom)
{
    DrawItem item;
    TextLabel* label = AddLabel("abc", {4, 2}, TextAlign::eCenter, item); // 128 x 64 px, 32 px lines
    m_camera->m_textScale = 1.5f;
    const ScreenView view = View();
    const TextPlacement::SizedMeasure measure = [](const std::string& a_text, float a_linePx)
    { return 0.5f * a_linePx * static_cast<float>(a_text.size()); };

    TextPlacement place;
    const TextBlock roomy = TextBlock::Of(item);
    ASSERT_TRUE(place.Begin(view, label->GetObject(), roomy, 2));
    ASSERT_TRUE(place.Layout(measure));
    EXPECT_FLOAT_EQ(place.GetLinePx(), 48);

    label->m_boxSize = {4, 1}; // one line of 32 px: no room to grow
    const TextBlock tight = TextBlock::Of(item);
    ASSERT_TRUE(place.Begin(view, label->GetObject(), tight, 2));
    ASSERT_TRUE(place.Layout(measure));
    EXPECT_FLOAT_EQ(place.GetLinePx(), 32);
}
