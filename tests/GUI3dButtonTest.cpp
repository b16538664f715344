// GUI3dButton driven through the 3D button layer: real presses, one frame per Tick.
#include "presentation/GUI3dButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "presentation/GUI3dMaster.h"
#include "scene/SceneLayers.h"

namespace
{
// 900 by 1600 is exactly 9:16, so at this size a 9:16 design gives a ratio of 1 and no sideways
// shift.
constexpr int c_width = 900;
constexpr int c_height = 1600;
constexpr int c_tallHeight = 1950; // 9:19.5

class GUI3dButtonTest : public ::testing::Test
{
protected:
    Scene scene;
    Camera* camera = nullptr;
    GUI3dMaster* master = nullptr;
    float frameTime = 1.0f / 60;

    void SetUp() override
    {
        SceneObject* cam = scene.CreateObject("camera");
        cam->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        // Created before the buttons, so a click animates them in the frame of the press.
        master = scene.CreateObject("gui3dmaster")->AddComponent<GUI3dMaster>();
    }

    // The layer and the collider are what let the master's ray find the button. Position and scale
    // are set before GUI3dButton is added, so the component never sees a default transform and
    // takes a_scale as its resting size.
    GUI3dButton* AddButton(const Vec3& a_pos, const Vec3& a_scale = {1, 1, 1})
    {
        SceneObject* o = scene.CreateObject("btn");
        o->SetLocalPosition(a_pos);
        o->SetLocalScale(a_scale);
        o->SetLayer(SceneLayers::c_buttons);
        o->AddComponent<BoxCollider>();
        return o->AddComponent<GUI3dButton>();
    }
    // The pixel is worked out before BeginFrame hands over this frame's screen size, so the tests
    // that press run an unpressed frame first. That frame also makes the following press a fresh
    // one.
    void Frame(bool a_press, const Vec3& a_world = {}, int a_height = c_height)
    {
        const Vec3 s = camera->WorldToScreenPoint(a_world);
        scene.Input().BeginFrame({{s.x, s.y}, a_press, false}, c_width, a_height);
        scene.Tick(frameTime);
    }
};

// The largest difference on any one axis, so a single bound checks x, y and z together.
float MaxComponentGap(const Vec3& a, const Vec3& b)
{
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
}
} // namespace

TEST_F(GUI3dButtonTest, ShiftsSidewaysForTheScreenAspectOnce)
{
    master->m_designResX = 9;
    master->m_designResY = 16;
    GUI3dButton* shifted = AddButton({2.0f, 3, 4});
    GUI3dButton* fixed = AddButton({2.0f, -3, 4});
    fixed->m_changePosOnRatioChange = false;
    Frame(false, {}, c_tallHeight);

    const Vec3 p = shifted->GetObject().GetLocalPosition();
    // The tall screen's aspect over the design's is (900 / 1950) / (9 / 16) = 0.8205128, and 2.0
    // times that is 1.6410256. Only x is scaled.
    EXPECT_NEAR(p.x, 1.6410256f, 1e-5f);
    EXPECT_EQ(p.y, 3);
    EXPECT_EQ(p.z, 4);
    EXPECT_EQ(fixed->GetObject().GetLocalPosition(), Vec3(2.0f, -3, 4));

    // Back to 9:16: nothing moves again.
    for (int i = 0; i < 3; ++i)
        Frame(false, {}, c_height);
    // At 9:16 the ratio is 1, so a button that worked its place out anew from the design position
    // would be back at 2.0 here. Keeping 1.6410256 shows that the shift is done once.
    EXPECT_NEAR(shifted->GetObject().GetLocalPosition().x, 1.6410256f, 1e-5f);
}

// A camera that keeps the design width on a tall phone shows the button where the design has it;
// on a wider screen (3:4) it still spreads out with the screen.
TEST_F(GUI3dButtonTest, ACameraKeepingTheDesignWidthShiftsOnlyOnWiderScreens)
{
    camera->m_designAspect = 9.0f / 16.0f;
    GUI3dButton* onTall = AddButton({2.0f, 3, 4});
    Frame(false, {}, c_tallHeight);
    EXPECT_EQ(onTall->GetObject().GetLocalPosition().x, 2.0f);

    // A second button is needed because the first has already had its one chance to shift. 900 by
    // 1200 gives 0.75 / 0.5625 = 1.3333, which moves x from 2.0 to about 2.6667.
    GUI3dButton* onWide = AddButton({2.0f, 3, 4});
    Frame(false, {}, 1200);
    EXPECT_NEAR(onWide->GetObject().GetLocalPosition().x, 2.0f * (900.0f / 1200) / (9.0f / 16), 1e-5f);
}

TEST_F(GUI3dButtonTest, WithoutAMasterTheButtonStaysWhereItIs)
{
    // The master goes before the button is added, so the button has none to ask even in its first
    // frame. The tall screen would otherwise pull a 9:16 design inwards.
    scene.DestroyImmediate(&master->GetObject());
    GUI3dButton* b = AddButton({2.0f, 0, 0});
    Frame(false, {}, c_tallHeight);
    EXPECT_EQ(b->GetObject().GetLocalPosition().x, 2.0f);
}

// Frame rate must not matter: the animation halves the gap per frame, not per second.
class GUI3dButtonFrameRate : public GUI3dButtonTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(GUI3dButtonFrameRate, ClickGrowsToOneAndAHalfInNineFramesAndShrinksBackInNine)
{
    frameTime = GetParam();
    GUI3dButton* b = AddButton({0, 0, 0});
    Frame(false);
    ASSERT_FALSE(b->IsAnimating());

    std::vector<float> scales;
    std::vector<bool> animating;
    // The press frame already animates, so the loop records before it ticks: scales[0] is the
    // state after the press. Each frame halves the gap to 1.5, giving 1.25, 1.375 and so on; after
    // nine frames the gap is 0.5 / 512, just under 0.001. Shrinking back to 1 takes nine more.
    Frame(true);
    for (int i = 0; i < 25; ++i)
    {
        scales.push_back(b->GetObject().GetLocalScale().x);
        animating.push_back(b->IsAnimating());
        Frame(false);
    }
    for (size_t i = 0; i < scales.size(); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        // Index 17 holds the last change of scale and still counts as animating; index 18 is the
        // first frame at rest, with the same scale.
        EXPECT_EQ(animating[i], i < 18);
        if (i > 0 && i < 9)
        {
            EXPECT_GT(scales[i], scales[i - 1]) << "growing";
        }
        if (i >= 9 && i < 18)
        {
            EXPECT_LT(scales[i], scales[i - 1]) << "shrinking";
        }
        if (i >= 18)
        {
            EXPECT_EQ(scales[i], scales[17]) << "at rest";
        }
    }
    EXPECT_NEAR(scales[0], 1.25f, 1e-6f) << "halfway in the frame of the press";
    EXPECT_NEAR(scales[8], 1.5f, 1e-3f);
    EXPECT_NEAR(scales[17], 1.0f, 1e-3f);
}

// The 18 frames last 0.3 seconds at the first value and 9 seconds at the last, yet the same scales
// are expected, so a step that used the frame time would fail.
INSTANTIATE_TEST_SUITE_P(FrameTimes, GUI3dButtonFrameRate, ::testing::Values(1.0f / 60, 0.1f, 0.5f));

TEST_F(GUI3dButtonTest, AnimationIsRelativeToTheRestingScale)
{
    GUI3dButton* b = AddButton({0, 0, 0}, {2, 1, 0.5f});
    b->m_clickAnimSize = 1.2f;
    Frame(false);
    Frame(true);
    Vec3 peak = b->GetObject().GetLocalScale();
    for (int i = 0; i < 12; ++i)
    {
        Frame(false);
        // The whole vector is kept when x is largest, since the axes grow together. Later, smaller
        // values belong to the shrinking and must not replace it. The peak is 1.2 times the
        // resting scale on each axis.
        if (b->GetObject().GetLocalScale().x > peak.x) peak = b->GetObject().GetLocalScale();
    }
    EXPECT_LT(MaxComponentGap(peak, {2.4f, 1.2f, 0.6f}), 2e-3f);
    for (int i = 0; i < 12; ++i)
        Frame(false);
    EXPECT_FALSE(b->IsAnimating());
    EXPECT_LT(MaxComponentGap(b->GetObject().GetLocalScale(), {2, 1, 0.5f}), 2e-3f);
}

TEST_F(GUI3dButtonTest, SecondClickWhileShrinkingGrowsAgainFromTheCurrentSize)
{
    GUI3dButton* b = AddButton({0, 0, 0});
    Frame(false);
    Frame(true);
    for (int i = 0; i < 11; ++i) // the rest of growing, then three frames of shrinking
        Frame(false);
    const float shrunk = b->GetObject().GetLocalScale().x;
    // The peak is about 1.499, so a value below 1.45 proves that shrinking has begun. Three
    // halvings of that gap leave about 1.062.
    ASSERT_LT(shrunk, 1.45f);
    ASSERT_GT(shrunk, 1.0f);

    Frame(true);
    // The new click aims at 1.5 from the current size: (1.062 + 1.5) / 2 is about 1.281. Starting
    // over from the resting scale would give 1.25.
    EXPECT_NEAR(b->GetObject().GetLocalScale().x, (shrunk + 1.5f) * 0.5f, 1e-5f);
    float last = b->GetObject().GetLocalScale().x;
    for (int i = 0; i < 7; ++i) // eight frames in all: the gap is smaller than a fresh click's
    {
        Frame(false);
        EXPECT_TRUE(b->IsAnimating());
        EXPECT_GT(b->GetObject().GetLocalScale().x, last);
        last = b->GetObject().GetLocalScale().x;
    }
    EXPECT_NEAR(last, 1.5f, 2e-3f);
}

TEST_F(GUI3dButtonTest, HeldPressDoesNotRestartTheAnimation)
{
    GUI3dButton* b = AddButton({0, 0, 0});
    Frame(false);
    // Forty frames are well past the 18 of one animation, so a press that restarted it while held
    // would still be animating at the end.
    for (int i = 0; i < 40; ++i)
        Frame(true); // pressed once, then held
    EXPECT_FALSE(b->IsAnimating());
    EXPECT_NEAR(b->GetObject().GetLocalScale().x, 1.0f, 1e-3f);
}

TEST_F(GUI3dButtonTest, TakesTheAnimateMessageOnly)
{
    GUI3dButton* b = AddButton({0, 0, 0});
    Frame(false);
    EXPECT_FALSE(b->GetObject().SendMessage("OnMouseDownButton", "x"));
    Frame(false);
    EXPECT_FALSE(b->IsAnimating());
    // The message is sent straight to the object with no press, so the button animates without a
    // click from the master.
    EXPECT_TRUE(b->GetObject().SendMessage("Animate"));
    Frame(false);
    EXPECT_TRUE(b->IsAnimating());
    EXPECT_GT(b->GetObject().GetLocalScale().x, 1.0f);
}
