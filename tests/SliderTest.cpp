// The slider control: value clamping and the value-changed event, the knob and fill following the
// value, and the pointer: a press on the collider jumps there, a held drag follows, release stops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/SpriteView.h"

namespace
{
// With the slider centred at x = 10, a width of 20 puts the track between world x = 0 and x = 20.
constexpr float c_width = 20;
constexpr float c_height = 4;
const Vec3 c_sliderPos{10, 30, 0};

class SliderTest : public ::testing::Test
{
protected:
    Scene scene;
    Slider* slider = nullptr;
    std::vector<float> fired;

    void SetUp() override
    {
        // Pointer converts through the main camera, so the camera has to be set up before the
        // first simulated frame at the end of SetUp.
        SceneObject* cam = scene.CreateObject("MainCamera");
        cam->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->m_orthographicSize = 50;
        SceneObject* page = scene.CreateObject("page");
        page->SetPosition(c_sliderPos);
        slider = Slider::Create(scene, "slider", page, {0, 0, 0}, c_width, c_height);
        slider->m_onValueChanged = [this](float a_value) { fired.push_back(a_value); };
        scene.Commit();
        // One frame with the button up and the pointer well below the slider, so that the first
        // button-down in a test is a new press and not a continued one.
        Pointer({0, -40, 0}, false);
    }

    // One frame with the pointer at a world point.
    void Pointer(const Vec3& a_world, bool a_down)
    {
        // Tests speak in world points, but input arrives in screen coordinates. BeginFrame has to
        // come before Tick, since the tick is where the slider reacts to the pointer state.
        const Vec3 s = scene.GetMainCamera()->WorldToScreenPoint(a_world);
        scene.Input().BeginFrame({{s.x, s.y}, a_down, false}, 1080, 1920);
        scene.Tick(1.0f / 60);
    }
    // A world point on the slider's line at a value's position along the track.
    static Vec3 At(float a_value) { return c_sliderPos + Vec3((a_value - 0.5f) * c_width, 0, 0); }

    float KnobX() const { return slider->m_knob.Get()->GetLocalPosition().x; }
    const SpriteView& Fill() const { return *slider->m_fill.Get(); }
};
} // namespace

// Follows one whole gesture. The values 0.25, 0.6, 1 and 0 each fire once, which gives the four
// events counted below; the repeated frame at the left end and the release add none.
TEST_F(SliderTest, PressJumpsThereDragFollowsAndReleaseStops)
{
    Pointer(At(0.25f), true);
    EXPECT_NEAR(slider->GetValue(), 0.25f, 1e-4f);
    EXPECT_TRUE(slider->IsDragging());
    ASSERT_EQ(fired.size(), 1u) << "the press itself moves the slider";

    // Held: follows horizontally, also when the pointer leaves the slider's height.
    Pointer(At(0.6f) + Vec3(0, 15, 0), true);
    EXPECT_NEAR(slider->GetValue(), 0.6f, 1e-4f);
    // 1.4 maps to x = 10 + 0.9 * 20 = 28, beyond the track's right end at 20, so the drag must go
    // on outside the collider and clamp.
    Pointer(At(1.4f), true);
    EXPECT_EQ(slider->GetValue(), 1.0f) << "clamped at the right end";
    Pointer(At(-0.5f), true);
    EXPECT_EQ(slider->GetValue(), 0.0f) << "clamped at the left end";
    Pointer(At(-0.5f), true);
    EXPECT_EQ(fired.size(), 4u) << "a frame without movement fires nothing";
    EXPECT_EQ(fired.back(), 0.0f);

    // The release frame is placed at 0.8 on purpose: if the slider still followed the pointer in
    // that frame, the value would leave 0.
    Pointer(At(0.8f), false);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->GetValue(), 0.0f) << "the release frame no longer moves it";
    // Moving with the button down again, without a press on the slider, changes nothing.
    Pointer(At(0.8f) + Vec3(0, 20, 0), true);
    // The button went down 20 units above the slider and is only held while the pointer moves onto
    // it, so this frame must not count as a press.
    Pointer(At(0.8f), true);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(SliderTest, PressesOffTheColliderOrOnAHiddenSliderDoNothing)
{
    // One full height above the centre is outside a slider that reaches only half its height, 2
    // units, each way. The held move to 0.9 then shows that a missed press starts no drag later.
    Pointer(At(0.5f) + Vec3(0, c_height, 0), true);
    Pointer(At(0.9f), true);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->GetValue(), 0.0f);
    Pointer(At(0.9f), false);

    // The parent page is hidden, not the slider itself, so the slider has to respect the state it
    // inherits.
    slider->GetObject().GetParent()->SetActive(false);
    Pointer(At(0.9f), true);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    EXPECT_TRUE(fired.empty());
}

TEST_F(SliderTest, HidingItWhileDraggingEndsTheDrag)
{
    Pointer(At(0.3f), true);
    ASSERT_TRUE(slider->IsDragging());
    SceneObject* page = slider->GetObject().GetParent();
    // The button stays down while the page is hidden, for a frame in between, and after it is
    // shown again. A drag that survived would jump to 0.9; the value must keep the 0.3 from
    // before.
    page->SetActive(false);
    Pointer(At(0.3f), true);
    page->SetActive(true);
    Pointer(At(0.9f), true);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_NEAR(slider->GetValue(), 0.3f, 1e-4f);
}

TEST_F(SliderTest, EventFiresOnlyOnChangeAndValuesAreClamped)
{
    struct Case
    {
        float set;
        float want;
        bool fires;
    };
    // The rows share one slider and depend on their order, each starting from the value the
    // previous one left. 1.5 clamps to 1 and fires, then 2 clamps to the same 1 and stays silent.
    // NaN and infinity are ignored, so infinity leaves 0 instead of clamping to 1.
    const Case cases[] = {
        {0.5f, 0.5f, true},
        {0.5f, 0.5f, false},
        {1.5f, 1.0f, true},
        {2.0f, 1.0f, false},
        {-3.0f, 0.0f, true},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, false},
        {std::numeric_limits<float>::infinity(), 0.0f, false},
    };
    for (const Case& c : cases)
    {
        fired.clear();
        slider->SetValue(c.set);
        EXPECT_EQ(slider->GetValue(), c.want) << c.set;
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u) << c.set;
        if (c.fires)
        {
            EXPECT_EQ(fired[0], c.want);
        }
    }
    fired.clear();
    slider->SetValueWithoutNotify(0.7f);
    EXPECT_EQ(slider->GetValue(), 0.7f);
    EXPECT_TRUE(fired.empty());
}

TEST_F(SliderTest, KnobAndFillShowTheValueAtOnceEvenWhileHidden)
{
    slider->GetObject().GetParent()->SetActive(false);
    // No tick runs between setting and checking, so the visuals must be updated by the setter
    // itself. For 0.25 the knob sits at -5 and the fill is 5 wide around -7.5, which puts its left
    // edge at -10.
    for (float v : {0.0f, 0.25f, 1.0f})
    {
        slider->SetValueWithoutNotify(v);
        EXPECT_NEAR(KnobX(), (v - 0.5f) * c_width, 1e-4f) << v;
        EXPECT_NEAR(Fill().m_size.x, v * c_width, 1e-4f) << v;
        // The fill grows from the track's left end.
        EXPECT_NEAR(Fill().GetObject().GetLocalPosition().x - Fill().m_size.x / 2, -c_width / 2, 1e-4f) << v;
    }
}

TEST_F(SliderTest, ACopyMovesItsOwnKnob)
{
    // The knob and fill are references to child objects. Instantiate has to point the copy's
    // references at its own children, or moving the copy would drag the template's knob along.
    SceneObject* copy =
        scene.Instantiate(slider->GetObject(), slider->GetObject().GetParent(), "slider_copy");
    Slider* other = copy->GetComponent<Slider>();
    ASSERT_NE(other, nullptr);
    other->SetValueWithoutNotify(1);
    EXPECT_EQ(other->m_knob.Get()->GetParent(), copy);
    EXPECT_EQ(other->m_fill.Get()->GetObject().GetParent(), copy);
    EXPECT_NEAR(other->m_knob.Get()->GetLocalPosition().x, c_width / 2, 1e-4f);
    EXPECT_NEAR(KnobX(), -c_width / 2, 1e-4f) << "the template's knob stays";
}
