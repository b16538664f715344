// EdgeAnchor on a screen that a tall phone shows taller: a top bar follows the top edge, a panel
// grows down to the bottom edge, and both return when the screen does.
#include "platform/EdgeAnchor.h"

#include <gtest/gtest.h>

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/ClipArea.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"

namespace
{
class EdgeAnchorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneObject* cam = m_scene.CreateObject("camera");
        cam->SetPosition({0, 0, -10});
        Camera* camera = cam->AddComponent<Camera>();
        camera->m_orthographicSize = 50;
        camera->m_designAspect = 9.0f / 16;
        m_screen = m_scene.CreateObject("screen");
        ClipArea* clip = m_screen->AddComponent<ClipArea>();
        clip->m_size = {56.25f, 100};
        clip->m_screen = true;
    }

    void Frame(int a_width, int a_height)
    {
        m_scene.Input().BeginFrame({}, a_width, a_height);
        m_scene.Tick(1.0f / 60);
    }

    Scene m_scene;
    SceneObject* m_screen = nullptr;
};
} // namespace

TEST_F(EdgeAnchorTest, BarsFollowTheEdgesAndPanelsGrowToThemOnEveryResize)
{
    SceneObject* bar = m_scene.CreateObject("bar", m_screen);
    bar->SetLocalPosition({3, 45, 0});
    bar->AddComponent<EdgeAnchor>()->m_edge = {0, 1};

    SceneObject* panel = m_scene.CreateObject("panel", m_screen);
    panel->SetLocalPosition({0, -30, 0});
    panel->AddComponent<SpriteView>()->m_size = {20, 30};
    panel->AddComponent<BoxCollider>()->m_size = {20, 30, 0.2f};
    EdgeAnchor* grow = panel->AddComponent<EdgeAnchor>();
    grow->m_edge = {0, -0.5f};
    grow->m_grow = {0, 0.5f};

    Frame(900, 1600); // the design: nothing moves
    EXPECT_EQ(bar->GetLocalPosition(), Vec3(3, 45, 0));
    EXPECT_EQ(panel->GetComponent<SpriteView>()->m_size.y, 30);

    Frame(900, 2000); // 125 units high: 12.5 more at each edge
    EXPECT_NEAR(bar->GetLocalPosition().y, 57.5f, 1e-4f);
    EXPECT_EQ(bar->GetLocalPosition().x, 3);
    // The panel's top stays at -15, its bottom follows the edge down by 12.5.
    EXPECT_NEAR(panel->GetLocalPosition().y, -36.25f, 1e-4f);
    EXPECT_NEAR(panel->GetComponent<SpriteView>()->m_size.y, 42.5f, 1e-4f);
    EXPECT_NEAR(panel->GetComponent<BoxCollider>()->m_size.y, 42.5f, 1e-4f);

    Frame(900, 1600);
    EXPECT_NEAR(bar->GetLocalPosition().y, 45, 1e-4f);
    EXPECT_NEAR(panel->GetComponent<SpriteView>()->m_size.y, 30, 1e-4f);
}
