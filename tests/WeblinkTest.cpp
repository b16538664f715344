// Weblink reacting to presses reported by the 3D button layer, one frame per Tick.
#include "presentation/Weblink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessApp.h"
#include "presentation/GUI3dMaster.h"
#include "scene/SceneLayers.h"

namespace
{
constexpr int c_width = 900;
constexpr int c_height = 1600;
const std::string c_url = "https://example.org/skirmora";

// A scene with a camera, the button master and two buttons two units apart, the link at the
// origin. Each test feeds pointer samples frame by frame and counts the addresses the headless app
// was asked to open.
class WeblinkTest : public ::testing::Test
{
protected:
    Scene scene;
    Camera* camera = nullptr;
    GUI3dMaster* master = nullptr;
    Weblink* link = nullptr;
    SceneObject* other = nullptr;

    void SetUp() override
    {
        SceneObject* cam = scene.CreateObject("camera");
        cam->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        master = scene.CreateObject("gui3dmaster")->AddComponent<GUI3dMaster>();
        link = AddButton("btn_weblink", {0, 0, 0})->AddComponent<Weblink>();
        link->m_url = c_url;
        other = AddButton("btn_other", {0, 2, 0});
        // One frame with the pointer up, so that a test's first press is a change from up to down.
        Release();
    }
    SceneObject* AddButton(const std::string& a_name, const Vec3& a_pos)
    {
        SceneObject* o = scene.CreateObject(a_name);
        o->SetPosition(a_pos);
        o->SetLayer(SceneLayers::c_ui);
        o->AddComponent<BoxCollider>();
        return o;
    }
    // Goes through the camera, so tests can name a button by its world position instead of by
    // pixels.
    PointerSample At(const Vec3& a_world, bool a_down) const
    {
        const Vec3 s = camera->WorldToScreenPoint(a_world);
        return {{s.x, s.y}, a_down, false};
    }
    void Frame(const PointerSample& a_sample)
    {
        // The sample must be in place before Tick, which is when the components react to it.
        scene.Input().BeginFrame(a_sample, c_width, c_height);
        scene.Tick(1.0f / 60);
    }
    void PressLink() { Frame(At({0, 0, 0}, true)); }
    void Release() { Frame(At({0, 0, 0}, false)); }
    const std::vector<std::string>& Opened()
    {
        // The list grows over the whole test, so expected counts include earlier presses. The cast
        // throws if the scene runs on another kind of app.
        return dynamic_cast<HeadlessApp&>(scene.App()).GetOpenedUrls();
    }
};
} // namespace

TEST_F(WeblinkTest, PressOpensTheAddressOnceWhileHeld)
{
    PressLink();
    EXPECT_EQ(Opened(), (std::vector<std::string>{c_url}));
    for (int i = 0; i < 3; ++i)
        Frame(At({0, 0, 0}, true));
    Release();
    EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(WeblinkTest, TwoPressesWithAFrameBetweenOpenTwice)
{
    PressLink();
    Release();
    PressLink();
    EXPECT_EQ(Opened(), (std::vector<std::string>{c_url, c_url}));
}

TEST_F(WeblinkTest, PressReportedInTwoConsecutiveFramesOpensOnce)
{
    PressLink();
    ASSERT_EQ(master->GetClickedButton(), &link->GetObject());
    // A release and a new press latched between two frames: the master reports the link clicked
    // again in the very next frame, with no frame without a press in between.
    scene.Input().BeginFrame(At({0, 0, 0}, false), c_width, c_height);
    // The master counts this as a new press, but the link was already the clicked button in the
    // frame before, so it opens nothing.
    PressLink();
    ASSERT_EQ(master->GetClickedButton(), &link->GetObject());
    EXPECT_EQ(Opened().size(), 1u);

    // A ticked frame without a press is what lets the link open again.
    Release();
    PressLink();
    EXPECT_EQ(Opened().size(), 2u);
}

TEST_F(WeblinkTest, PressElsewhereDoesNotOpenButResetsTheLastPress)
{
    PressLink();
    Frame(At({0, 0, 0}, false));
    Frame(At({0, 2, 0}, true));
    ASSERT_EQ(master->GetClickedButton(), other);
    EXPECT_EQ(Opened().size(), 1u);

    // Straight from the other button to the link, with no empty frame between.
    scene.Input().BeginFrame(At({0, 2, 0}, false), c_width, c_height);
    // The frame before had the other button clicked, not the link, so this press counts as new and
    // opens the address a second time.
    PressLink();
    EXPECT_EQ(Opened().size(), 2u);
}

TEST_F(WeblinkTest, EmptyAddressNeverOpens)
{
    link->m_url.clear();
    for (int i = 0; i < 3; ++i)
    {
        PressLink();
        Release();
    }
    EXPECT_TRUE(Opened().empty());
}

TEST_F(WeblinkTest, WithoutAMasterTheLinkNeverOpens)
{
    Scene bare;
    SceneObject* cam = bare.CreateObject("camera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    SceneObject* o = bare.CreateObject("btn_weblink");
    o->SetLayer(SceneLayers::c_ui);
    o->AddComponent<BoxCollider>();
    o->AddComponent<Weblink>()->m_url = c_url;
    // Starts with the pointer up and presses twice, so a missing change from up to down cannot be
    // why nothing opens.
    for (bool down : {false, true, false, true})
    {
        // (450, 800) is the middle of the 900 x 1600 screen, where the camera sees the button at
        // the origin.
        bare.Input().BeginFrame({{450, 800}, down, false}, c_width, c_height);
        bare.Tick(1.0f / 60);
    }
    EXPECT_TRUE(dynamic_cast<HeadlessApp&>(bare.App()).GetOpenedUrls().empty());
}

TEST_F(WeblinkTest, LastPressedObjectDestroyedMeanwhileIsNoProblem)
{
    Frame(At({0, 2, 0}, true));
    ASSERT_EQ(master->GetClickedButton(), other);
    // The last clicked object is gone from here on, so "other" must not be used again; the link's
    // next press still has to count as new.
    scene.DestroyImmediate(other);
    scene.Input().BeginFrame(At({0, 2, 0}, false), c_width, c_height);
    PressLink();
    EXPECT_EQ(Opened().size(), 1u);
}
