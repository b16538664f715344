// The 3D button layer driven through real pointer input: a camera looking along +z, buttons with
// box colliders in front of it, one frame per Tick.
#include "presentation/GUI3dMaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessAudio.h"
#include "scene/SceneLayers.h"
#include "support/LogProbe.h"

namespace
{
// Counts the messages an object receives; optionally destroys its object on "Animate".
class MessageProbe : public ComponentT<MessageProbe>
{
public:
    std::vector<std::string> m_received;
    bool m_destroyOnAnimate = false;

    bool OnMessage(const std::string& a_name, const std::string& a_arg) override
    {
        (void)a_arg;
        m_received.push_back(a_name);
        // The name is recorded first because DestroyImmediate takes away the object this probe
        // belongs to; no member may be touched after it.
        if (a_name == "Animate" && m_destroyOnAnimate) GetScene().DestroyImmediate(&GetObject());
        return true;
    }
};

class GUI3dMasterTest : public ::testing::Test
{
protected:
    static constexpr int c_width = 900;
    static constexpr int c_height = 1600;
    static constexpr float c_cameraZ = -10;

    Scene scene;
    Camera* camera = nullptr;
    SceneObject* masterObject = nullptr;
    GUI3dMaster* master = nullptr;
    // Starts in the middle of the screen and then follows the pointer. It must not start at the
    // corner pixel {0, 0}, where presses are ignored.
    Vec2 lastPixel{450, 800};

    void SetUp() override
    {
        SceneObject* cam = scene.CreateObject("camera");
        cam->SetPosition({0, 0, c_cameraZ});
        camera = cam->AddComponent<Camera>();
        masterObject = scene.CreateObject("gui3dmaster");
        master = masterObject->AddComponent<GUI3dMaster>();
        // One idle frame gives the input its screen size before PixelOf first projects a point,
        // and leaves the pointer up so that a test's first press counts as new.
        Release();
    }

    // The collider keeps its default size, whose depth of 0.1 puts the near face 0.05 in front of
    // a_pos. Tests that check hit points or distances rely on that.
    SceneObject* AddButton(const std::string& a_name, const Vec3& a_pos, int a_layer = SceneLayers::c_buttons)
    {
        SceneObject* b = scene.CreateObject(a_name);
        b->SetPosition(a_pos);
        b->SetLayer(a_layer);
        b->AddComponent<BoxCollider>();
        return b;
    }
    Vec2 PixelOf(const Vec3& a_world) const
    {
        const Vec3 s = camera->WorldToScreenPoint(a_world);
        return {s.x, s.y};
    }
    // A click is the change from up to down between two frames. Two calls in a row with a_primary
    // true are therefore one click and a hold, and a test must call Release before it can click
    // again.
    void Frame(const Vec2& a_pixel, bool a_primary, bool a_secondary = false, int a_height = c_height)
    {
        lastPixel = a_pixel;
        scene.Input().BeginFrame({a_pixel, a_primary, a_secondary}, c_width, a_height);
        scene.Tick(1.0f / 60);
    }
    void PressAt(const Vec3& a_world) { Frame(PixelOf(a_world), true); }
    // Lets go where the pointer last was, so the release brings no movement with it.
    void Release() { Frame(lastPixel, false); }
    // Taking the list also empties it, so each call returns the sounds since the one before. The
    // cast to a reference throws if the scene's audio is not the headless one.
    std::vector<PlayedSound> TakeSounds() { return dynamic_cast<HeadlessAudio&>(scene.Audio()).TakePlayed(); }
};
} // namespace

TEST_F(GUI3dMasterTest, TapSetsClickedAndHeldThenOnlyHeldThenNothing)
{
    SceneObject* button = AddButton("btn", {0.5f, 1, 0});

    PressAt({0.5f, 1, 0});
    EXPECT_EQ(master->GetClickedButton(), button);
    EXPECT_EQ(master->GetHeldButton(), button);
    EXPECT_EQ(master->GetRightClickedButton(), nullptr);
    EXPECT_EQ(master->GetRightHeldButton(), nullptr);
    const Vec3 pos = master->GetButtonPos();
    EXPECT_NEAR(pos.x, 0.5f, 1e-4f);
    EXPECT_NEAR(pos.y, 1.0f, 1e-4f);
    EXPECT_NEAR(pos.z, -0.05f, 1e-4f) << "the hit point is on the collider's near face";

    // Same pixel and still down: the clicked slot lasts for the frame of the press only, while the
    // held slot is filled again as long as the button stays under the pointer.
    Frame(lastPixel, true); // finger still down
    EXPECT_EQ(master->GetClickedButton(), nullptr);
    EXPECT_EQ(master->GetHeldButton(), button);

    Release();
    EXPECT_EQ(master->GetClickedButton(), nullptr);
    EXPECT_EQ(master->GetHeldButton(), nullptr);
    EXPECT_EQ(master->GetButtonPos(), pos) << "the hit point is kept until the next hit";
}

TEST_F(GUI3dMasterTest, SecondaryButtonFillsOnlyTheRightSlots)
{
    // The mirror of the primary case: pressing the secondary button alone must leave both left
    // slots empty, and its clicked slot also lasts one frame.
    SceneObject* button = AddButton("btn", {0, 0, 0});
    Frame(PixelOf({0, 0, 0}), false, true);
    EXPECT_EQ(master->GetRightClickedButton(), button);
    EXPECT_EQ(master->GetRightHeldButton(), button);
    EXPECT_EQ(master->GetClickedButton(), nullptr);
    EXPECT_EQ(master->GetHeldButton(), nullptr);

    Frame(lastPixel, false, true);
    EXPECT_EQ(master->GetRightClickedButton(), nullptr);
    EXPECT_EQ(master->GetRightHeldButton(), button);
}

TEST_F(GUI3dMasterTest, OnlyLayersFiveAndEightAreReported)
{
    // Layers 4 and 9 lie just outside the two reported ones, so a layer mask that is off by one
    // shows up here.
    const struct
    {
        int layer;
        bool reported;
    } cases[] = {{SceneLayers::c_default, false},
                 {c_ignoreRaycastLayer, false},
                 {SceneLayers::c_ui, true},
                 {SceneLayers::c_buttons, true},
                 {4, false},
                 {9, false}};
    float x = -2.5f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE("layer " + std::to_string(c.layer));
        SceneObject* button = AddButton("btn" + std::to_string(c.layer), {x, 0, 0}, c.layer);
        PressAt({x, 0, 0});
        EXPECT_EQ(master->GetClickedButton(), c.reported ? button : nullptr);
        EXPECT_EQ(master->GetHeldButton(), c.reported ? button : nullptr);
        Release();
        // Earlier buttons stay in the scene, so each case gets its own column; a null result then
        // comes from the layer and not from another button in the way.
        x += 1;
    }
}

TEST_F(GUI3dMasterTest, HiddenButtonIsNotReportedAndTheNearestHitWins)
{
    // The farther button is created first, so picking by order of creation would return the wrong
    // one. Both lie under the same pixel, and only their depth tells them apart.
    SceneObject* back = AddButton("back", {0, 0, 5});
    SceneObject* front = AddButton("front", {0, 0, 1});
    PressAt({0, 0, 0});
    EXPECT_EQ(master->GetClickedButton(), front);
    Release();

    front->SetActive(false); // like a template: inactive objects take no clicks
    PressAt({0, 0, 0});
    EXPECT_EQ(master->GetClickedButton(), back);
}

TEST_F(GUI3dMasterTest, PressOnTheCornerPixelIsIgnored)
{
    // One button covering the whole screen, so any other pixel would hit it.
    SceneObject* wall = AddButton("wall", {0, 0, 0});
    wall->GetComponent<BoxCollider>()->m_size = {100, 100, 0.1f};
    // Pixel {1, 1} hits the wall first, which shows that the wall reaches the corner. The empty
    // slots at {0, 0} must then come from the rule for that pixel and not from a miss.
    Frame({1, 1}, true);
    ASSERT_EQ(master->GetClickedButton(), wall);
    const Vec3 pos = master->GetButtonPos();
    Release();

    Frame({0, 0}, true);
    EXPECT_EQ(master->GetClickedButton(), nullptr);
    EXPECT_EQ(master->GetHeldButton(), nullptr);
    EXPECT_EQ(master->GetButtonPos(), pos);
}

TEST_F(GUI3dMasterTest, RayReachesOneHundredUnits)
{
    const struct
    {
        float distance; // from the camera to the collider's near face
        bool hit;
    } cases[] = {{10, true}, {99.5f, true}, {100.5f, false}, {150, false}};
    float x = -2;
    for (const auto& c : cases)
    {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        // The extra 0.05 is half the collider's depth, so its near face lies exactly c.distance
        // from the camera. For 99.5 the centre is at z = -10 + 99.5 + 0.05 = 89.55, and the ray
        // still reaches it; at 100.5 the whole box is out of reach.
        SceneObject* button = AddButton("far", {x, 0, c_cameraZ + c.distance + 0.05f});
        PressAt({x, 0, 0});
        EXPECT_EQ(master->GetClickedButton(), c.hit ? button : nullptr);
        Release();
        // The next case moves aside, as the nearer buttons of earlier cases would otherwise stop
        // the ray.
        x += 1;
    }
}

TEST_F(GUI3dMasterTest, MissLeavesSlotsEmptyAndTheHitPointUnchanged)
{
    AddButton("btn", {0, 0, 0});
    PressAt({0, 0, 0});
    const Vec3 pos = master->GetButtonPos();
    Release();

    PressAt({2, 3, 0});
    EXPECT_EQ(master->GetClickedButton(), nullptr);
    EXPECT_EQ(master->GetHeldButton(), nullptr);
    // The slots are cleared but the position is not, so GetButtonPos means something for the
    // current frame only while one of the slots is filled.
    EXPECT_EQ(master->GetButtonPos(), pos);
}

TEST_F(GUI3dMasterTest, ClickAnimatesTheHitObjectAndPlaysTheClickSound)
{
    // The click sound is the AudioSource on the master's own object, not one on the button, and
    // its clip and volume are used as set here.
    auto* sound = masterObject->AddComponent<AudioSource>();
    sound->m_clip = "click";
    sound->m_volume = 0.7f;
    SceneObject* button = AddButton("btn", {0, 0, 0});
    auto* probe = button->AddComponent<MessageProbe>();
    SceneObject* other = AddButton("other", {2, 0, 0});
    auto* otherProbe = other->AddComponent<MessageProbe>();
    // Drops whatever was played before, so the counts below belong to this test's clicks.
    TakeSounds();

    PressAt({0, 0, 0});
    EXPECT_EQ(probe->m_received, (std::vector<std::string>{"Animate"}));
    std::vector<PlayedSound> played = TakeSounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "click");
    EXPECT_FLOAT_EQ(played[0].volume, 0.7f);

    Frame(lastPixel, true); // held: no new click
    Release();
    EXPECT_EQ(probe->m_received.size(), 1u);
    EXPECT_TRUE(TakeSounds().empty());

    // A second object with its own probe receives the right click, so its single message cannot be
    // left over from the first click.
    Frame(PixelOf({2, 0, 0}), false, true); // a right click animates and clicks as well
    EXPECT_EQ(otherProbe->m_received, (std::vector<std::string>{"Animate"}));
    EXPECT_EQ(TakeSounds().size(), 1u);
    Release();

    PressAt({5, 3, 0}); // a miss is silent
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(probe->m_received.size(), 1u);
}

TEST_F(GUI3dMasterTest, DebugFlagLogsEveryClickedObject)
{
    AddButton("btn_debug", {0, 0, 0});
    // The flag is off by default and is read at the time of the click. The first probe ends with
    // its block, so the second starts with an empty record and its match must come from the second
    // press.
    const std::string line = "GUI3dMaster this has been clicked: btn_debug";
    {
        LogProbe log;
        PressAt({0, 0, 0});
        EXPECT_FALSE(log.Contains(line));
    }
    Release();
    master->m_debug = true;
    LogProbe log;
    PressAt({0, 0, 0});
    EXPECT_TRUE(log.Contains(line));
}

TEST_F(GUI3dMasterTest, ObjectDestroyedByItsAnimateReceiverReadsAsNone)
{
    SceneObject* button = AddButton("fragile", {0, 0, 0});
    // The object is destroyed in the middle of the master's click handling. Both slots must then
    // read as nullptr and not as a pointer to something gone, and the frame must still finish and
    // write its log line.
    button->AddComponent<MessageProbe>()->m_destroyOnAnimate = true;
    master->m_debug = true; // the log line reads the destroyed object's name
    LogProbe log;
    PressAt({0, 0, 0});
    EXPECT_EQ(master->GetClickedButton(), nullptr);
    EXPECT_EQ(master->GetHeldButton(), nullptr);
    EXPECT_TRUE(log.Contains("GUI3dMaster this has been clicked: fragile"));
}

TEST_F(GUI3dMasterTest, NoMainCameraMeansNoPress)
{
    AddButton("btn", {0, 0, 0});
    // The pixel is taken while the camera still exists, because PixelOf reads it. After the next
    // line the camera pointer is dead, so Frame is called with the saved pixel in place of
    // PressAt.
    const Vec2 pixel = PixelOf({0, 0, 0});
    scene.DestroyImmediate(&camera->GetObject());
    Frame(pixel, true);
    EXPECT_EQ(master->GetClickedButton(), nullptr);
    EXPECT_EQ(master->GetHeldButton(), nullptr);
}

TEST_F(GUI3dMasterTest, RatioMultiplierComparesScreenAndDesignAspect)
{
    // The expected value is (width / height) / (designX / designY): 900 by 1950 gives 0.4615 /
    // 0.5625 = 0.8205, and 1200 by 1600 gives 0.75 / 0.5625 = 1.3333. A height of zero on either
    // side gives 1, so no division by zero reaches a button's position.
    const struct
    {
        int width, height, designX, designY;
        float expected;
    } cases[] = {
        {900, 1600, 9, 16, 1.0f},                               // integer 9 / 16 would be 0
        {900, 1950, 9, 16, 0.8205128f},                         // 9:19.5, a taller phone
        {1200, 1600, 9, 16, 1.3333333f},                        // 3:4, a tablet
        {1600, 900, 16, 9, 1.0f},        {900, 0, 9, 16, 1.0f}, // no screen height: no shift
        {900, 1600, 9, 0, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " design " +
                     std::to_string(c.designX) + ":" + std::to_string(c.designY));
        master->m_designResX = c.designX;
        master->m_designResY = c.designY;
        // BeginFrame alone is enough, with no Tick: the multiplier is worked out from the current
        // screen size and design values when it is asked for.
        scene.Input().BeginFrame({}, c.width, c.height);
        EXPECT_NEAR(master->GetRatioMultiplier(), c.expected, 1e-5f);
    }
}
