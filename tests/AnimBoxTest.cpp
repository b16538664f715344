// The animated box: glides to named positions (the origin meaning "no glide"), the snap at the end
// of a glide, long frames, the shake and its restore, and the two-hump hop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Random.h"
#include "platform/Scene.h"
#include "presentation/AnimBox.h"
#include "support/FreshGame.h"

namespace
{
class AnimBoxTest : public ::testing::Test
{
protected:
    FreshGame fresh{7};
    Scene scene{fresh.Get()};
    SceneObject* object = nullptr;
    AnimBox* box = nullptr;

    void SetUp() override
    {
        object = scene.CreateObject("box");
        object->SetPosition({1, 1, 0});
        box = object->AddComponent<AnimBox>();
        box->m_posis = {
            {"show", {4, 5, 0}}, {"hide", {-3, 1, 0}}, {"origin", {0, 0, 0}}, {"show", {9, 9, 9}}};
        scene.Commit();
    }
    void Frame(float a_dt) { scene.Tick(a_dt); }
    Vec3 Pos() const { return object->GetPosition(); }
};

void ExpectNear(const Vec3& a_got, const Vec3& a_want, float a_tolerance)
{
    EXPECT_NEAR(a_got.x, a_want.x, a_tolerance);
    EXPECT_NEAR(a_got.y, a_want.y, a_tolerance);
    EXPECT_NEAR(a_got.z, a_want.z, a_tolerance);
}

void ExpectSameRotation(const Quat& a_got, const Quat& a_want)
{
    EXPECT_NEAR(a_got.x, a_want.x, 1e-6f);
    EXPECT_NEAR(a_got.y, a_want.y, 1e-6f);
    EXPECT_NEAR(a_got.z, a_want.z, 1e-6f);
    EXPECT_NEAR(a_got.w, a_want.w, 1e-6f);
}
} // namespace

TEST_F(AnimBoxTest, ChangePosPicksTheFirstEntryAndTheOriginStopsAGlide)
{
    struct Case
    {
        const char* name;
        bool result;
        Vec3 target; // the glide target afterwards, starting from a glide to "hide"
    };
    const Case cases[] = {
        {"show", true, {4, 5, 0}},   // the first of two entries named "show"
        {"origin", true, {0, 0, 0}}, // a glide to the origin cannot run: the glide stops
        {"Show", false, {-3, 1, 0}}, // names match exactly; the glide in progress goes on
        {"nowhere", false, {-3, 1, 0}}, {"", false, {-3, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(box->ChangePos("hide"));
        EXPECT_EQ(box->ChangePos(c.name), c.result);
        EXPECT_EQ(box->GetTargetPos(), c.target);
        EXPECT_EQ(box->IsMoving(), c.target != Vec3(0, 0, 0));
    }

    box->m_posis.clear();
    EXPECT_FALSE(box->ChangePos("show"));
    EXPECT_EQ(box->GetTargetPos(), Vec3(-3, 1, 0));
}

TEST_F(AnimBoxTest, StoppingAtTheOriginEntryLeavesTheBoxWhereItIs)
{
    ASSERT_TRUE(box->ChangePos("hide"));
    Frame(0.1f);
    const Vec3 midway = Pos();
    ASSERT_NE(midway, Vec3(1, 1, 0));
    ASSERT_TRUE(box->ChangePos("origin"));
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    EXPECT_EQ(Pos(), midway);
    EXPECT_FALSE(box->IsMoving());
}

TEST_F(AnimBoxTest, GlideApproachesExponentiallyThenSnapsExactly)
{
    const Vec3 target{4, 5, 0};
    ASSERT_TRUE(box->ChangePos("show"));
    Frame(0.1f);
    // A fraction speed × dt of the remaining way: 0.3 of (3, 4, 0).
    ExpectNear(Pos(), {1.9f, 2.2f, 0}, 1e-5f);

    int frames = 1;
    for (; box->IsMoving() && frames < 1000; ++frames)
    {
        const float gapBefore = (target - Pos()).SqrMagnitude();
        Frame(0.1f);
        if (box->IsMoving())
            EXPECT_GT(gapBefore, 0.001f) << "frame " << frames;
        else
        {
            // The frame that ends the glide starts within about 0.03 units and snaps.
            EXPECT_LE(gapBefore, 0.001f);
            EXPECT_EQ(Pos(), target);
        }
    }
    EXPECT_FALSE(box->IsMoving());
    EXPECT_EQ(Pos(), target);
}

TEST_F(AnimBoxTest, ALongFrameNeverOvershootsTheTarget)
{
    struct Case
    {
        float speed;
        float dt;
    };
    for (const Case& c : {Case{3, 0.5f}, Case{3, 0.25f}, Case{5, 0.5f}, Case{10, 1.0f}})
    {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + ", frame " + std::to_string(c.dt));
        object->SetPosition({1, 1, 0});
        box->m_speed = c.speed;
        ASSERT_TRUE(box->ChangePos("show"));
        for (int i = 0; i < 20 && box->IsMoving(); ++i)
        {
            Frame(c.dt);
            const Vec3 p = Pos();
            EXPECT_LE(p.x, 4 + 1e-5f);
            EXPECT_LE(p.y, 5 + 1e-5f);
        }
        EXPECT_FALSE(box->IsMoving());
        EXPECT_EQ(Pos(), Vec3(4, 5, 0));
    }
}

TEST_F(AnimBoxTest, ShakeTurnsFromTheStartRotationEveryTwentiethOfASecond)
{
    object->SetLocalRotation(Quat::Euler(0, 0, 30));
    SceneObject* other = scene.CreateObject("box2");
    other->SetLocalRotation(Quat::Euler(0, 0, 30));
    AnimBox* shaker = other->AddComponent<AnimBox>();
    shaker->m_shakeIntensity = 10;
    shaker->Shake(1.0f);
    scene.Commit();
    ExpectSameRotation(shaker->GetStartRotation(), Quat::Euler(0, 0, 30));

    // Three sphere draws of three values each.
    Random::Script({0.5, -0.5, 0.25, -1, 0, 1, 0.1, 0.2, 0.3});
    Frame(0.02f); // t 0.02: a step
    ExpectSameRotation(other->GetLocalRotation(), Quat::Euler(0, 0, 30) * Quat::Euler(5, -5, 2.5f));
    for (int i = 0; i < 3; ++i)
        Frame(0.02f); // t 0.04 .. 0.08: the next step comes at 0.08
    EXPECT_EQ(Random::ScriptLeft(), 3u);
    ExpectSameRotation(other->GetLocalRotation(), Quat::Euler(0, 0, 30) * Quat::Euler(-10, 0, 10));
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_EQ(Random::ScriptLeft(), 3u);
}

TEST_F(AnimBoxTest, ShakeRunsWhileTheFlagIsOnAndRestoresOnceItHasBeenOffFor10Ms)
{
    const Quat start = Quat::Euler(0, 0, 30);
    object->SetLocalRotation(start);
    SceneObject* other = scene.CreateObject("box2");
    other->SetLocalRotation(start);
    AnimBox* shaker = other->AddComponent<AnimBox>();
    shaker->m_shakeIntensity = 20;
    shaker->m_shake = true;
    scene.Commit();

    bool turned = false;
    for (int i = 0; i < 60; ++i)
    {
        Frame(1.0f / 60);
        turned = turned || !(other->GetLocalRotation() == start);
    }
    EXPECT_TRUE(turned);
    // A shake step that happens to draw the centre of the sphere would look like no shake.
    Random::Script({0.5, 0.5, 0.5});
    Frame(0.06f);
    ASSERT_FALSE(other->GetLocalRotation() == start);

    shaker->m_shake = false;
    Frame(0.004f); // 4 ms after the last frame with the flag: still shaking
    EXPECT_FALSE(other->GetLocalRotation() == start);
    Frame(0.004f);
    EXPECT_FALSE(other->GetLocalRotation() == start);
    Frame(0.004f); // 12 ms: back to the start rotation exactly
    EXPECT_TRUE(other->GetLocalRotation() == start);
    for (int i = 0; i < 10; ++i)
        Frame(0.02f);
    EXPECT_TRUE(other->GetLocalRotation() == start);
}

TEST_F(AnimBoxTest, HopWithSpeed3AndHeight1TakesTwoThirdsOfASecond)
{
    // At 1/60 s the steps add up to exactly 2: the hop must end there, landed, not one step later.
    const float frame = 1.0f / 60.0f;
    object->SetPosition({10, 0, 0});
    box->Bounce({1, 0, 0}, {0, -1, 0}, 3, 1);
    EXPECT_EQ(box->GetBounceProgress(), 0);

    float firstTop = 0, secondTop = 0;
    Vec3 atHalfway;
    int frames = 0;
    while (box->GetBounceProgress() != -1 && frames < 100)
    {
        const bool firstHump = box->GetBounceProgress() < 1;
        Frame(frame);
        ++frames;
        const Vec3 p = Pos();
        if (firstHump)
        {
            firstTop = std::max(firstTop, p.y);
            atHalfway = p;
        }
        else
            secondTop = std::max(secondTop, p.y);
    }
    EXPECT_GE(frames, 40); // 2/3 s; float rounding may leave a sliver for a 41st frame
    EXPECT_LE(frames, 41);
    // Up the screen 1 and back while 1 forward; then half of each.
    EXPECT_NEAR(firstTop, 1, 1e-3f);
    ExpectNear(atHalfway, {11, 0, 0}, 0.01f);
    EXPECT_NEAR(secondTop, 0.5f, 1e-3f);
    ExpectNear(Pos(), {11.5f, 0, 0}, 1e-3f);

    // Over: the box stays put.
    const Vec3 landed = Pos();
    for (int i = 0; i < 10; ++i)
        Frame(frame);
    EXPECT_EQ(Pos(), landed);
}

TEST_F(AnimBoxTest, DropSinGivesTheSecondHumpHalfHighPointingTheSameWay)
{
    box->Bounce({1, 0, 0}, {0, -1, 0}, 3, 2);
    struct Case
    {
        float rad;
        float height;
    };
    for (const Case& c : {Case{0, 0}, Case{0.5f, 2}, Case{1, 0}, Case{1.5f, 1}, Case{1.25f, 0.70710678f}})
        EXPECT_NEAR(box->DropSin(c.rad), c.height, 1e-5f) << c.rad;
}
