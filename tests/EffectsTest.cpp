// The small effect components: the colour pulse, the spin with its one random factor, the draw-queue
// and sorting-layer changes at creation, and the clip request of TestChar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/CharAnim.h"
#include "platform/Log.h"
#include "platform/MeshText.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "presentation/AnimateColor.h"
#include "presentation/ChangeRenderQueue.h"
#include "presentation/ChangeSortingLayer.h"
#include "presentation/Rotate.h"
#include "presentation/TestChar.h"
#include "support/LogProbe.h"

namespace
{
// Compares component by component with a small tolerance. A quaternion and its negative describe
// the same rotation but would fail here, so both sides must be built with the same sign.
void ExpectSameRotation(const Quat& a_got, const Quat& a_want)
{
    EXPECT_NEAR(a_got.x, a_want.x, 1e-5f);
    EXPECT_NEAR(a_got.y, a_want.y, 1e-5f);
    EXPECT_NEAR(a_got.z, a_want.z, 1e-5f);
    EXPECT_NEAR(a_got.w, a_want.w, 1e-5f);
}
} // namespace

TEST(AnimateColor, PulsesToTheTargetColourAtHalfwayAndBackTwicePerCycle)
{
    struct Case
    {
        float elapsed; // one frame of this length, at speed 1
        float p;       // the blend position it gives
        // Progress runs on past 1 and returns to 0 once it has passed 2. The excess is not carried
        // over: after 2.25 it is 0, not 0.25.
        float progressAfter;
    };
    // The blend position rises with progress up to 1 and falls again up to 2, so 0.75 s and 1.25 s
    // both give 0.75. The last two cases overshoot 2 in a single frame and still draw a position
    // inside the range, 0.25 for 2.25 s.
    const Case cases[] = {
        {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f},    {0.75f, 0.75f, 0.75f}, {1.25f, 0.75f, 1.25f},
        {1.5f, 0.5f, 1.5f},    {1.75f, 0.25f, 1.75f}, {2.5f, 0.5f, 0},       {2.25f, 0.25f, 0},
    };
    const Color from{1, 0, 0, 1}, to{0, 0, 1, 0.5f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("after " + std::to_string(c.elapsed) + " s");
        Scene scene;
        SceneObject* o = scene.CreateObject("pulse");
        auto* view = o->AddComponent<SpriteView>();
        auto* pulse = o->AddComponent<AnimateColor>();
        pulse->m_fromColor = from;
        pulse->m_toColor = to;
        pulse->m_speed = 1;
        scene.Tick(c.elapsed);
        // The share of the target colour. At p = 0.5 the sine is 1 and the target shows in full;
        // at 0.25 and 0.75 it is about 0.707, which gives red 0.293, blue 0.707 and alpha 0.646.
        const float t = std::sin((1 - c.p) * MathF::c_pi);
        EXPECT_NEAR(view->m_color.r, 1 - t, 1e-5f);
        EXPECT_NEAR(view->m_color.g, 0, 1e-6f);
        EXPECT_NEAR(view->m_color.b, t, 1e-5f);
        EXPECT_NEAR(view->m_color.a, 1 - 0.5f * t, 1e-5f);
        EXPECT_NEAR(pulse->GetProgress(), c.progressAfter, 1e-6f);
        // The sine peaks here, so the view must show the target colour itself, not merely come
        // close to it.
        if (c.p == 0.5f)
        {
            EXPECT_EQ(view->m_color, to);
        }
    }
}

TEST(AnimateColor, FollowsItsSpeedOverManyFrames)
{
    Scene scene;
    SceneObject* o = scene.CreateObject("pulse");
    auto* view = o->AddComponent<SpriteView>();
    o->AddComponent<AnimateColor>(); // white to black at 0.1 per second: halfway after 5 s
    // 250 frames of 0.02 s are 5 s, which at 0.1 per second is progress 0.5, the peak of the sine.
    // The next 250 bring it to 1, where the sine is back at 0. The curve is flat at the peak and
    // steep at the end, so the rounding of many small steps shows more there, hence the wider
    // tolerance.
    for (int i = 0; i < 250; ++i)
        scene.Tick(0.02f);
    EXPECT_NEAR(view->m_color.r, 0, 1e-4f);
    for (int i = 0; i < 250; ++i)
        scene.Tick(0.02f);
    EXPECT_NEAR(view->m_color.r, 1, 1e-3f); // back at the start colour after 10 s
}

TEST(Rotate, DrawsOneFactorForAllAxesAndSpinsAboutTheLocalAxes)
{
    Random::InitState(3);
    // Two values are queued but only one may be used. A draw for each axis would empty the script
    // and scale the second axis by 0.5.
    Random::Script({1.04, 0.5});
    Scene scene;
    SceneObject* o = scene.CreateObject("spinner");
    // A start that is not the identity makes the order of multiplication matter, so a spin about
    // the parent's axes would give a different result.
    const Quat start = Quat::Euler(0, 0, 90);
    o->SetLocalRotation(start);
    auto* spin = o->AddComponent<Rotate>();
    spin->m_rotationPerSec = {10, 20, 30};
    // The factor is drawn and multiplied into the speeds during Commit, before any frame has run:
    // 10 * 1.04 = 10.4.
    scene.Commit();
    EXPECT_EQ(Random::ScriptLeft(), 1u);
    // The unused 0.5 would otherwise still be waiting for the next draw.
    Random::ClearScript();
    EXPECT_NEAR(spin->m_rotationPerSec.x, 10.4f, 1e-4f);
    EXPECT_NEAR(spin->m_rotationPerSec.y, 20.8f, 1e-4f);
    EXPECT_NEAR(spin->m_rotationPerSec.z, 31.2f, 1e-4f);

    // Half a second at 10.4, 20.8 and 31.2 degrees per second turns by 5.2, 10.4 and 15.6.
    // Multiplying on the right of the start applies that turn about the object's own axes.
    scene.Tick(0.5f);
    ExpectSameRotation(o->GetLocalRotation(), start * Quat::Euler(5.2f, 10.4f, 15.6f));
}

TEST(Rotate, TheFactorStaysInsideItsRange)
{
    Random::InitState(11);
    Scene scene;
    std::vector<Rotate*> spins;
    for (int i = 0; i < 50; ++i)
    {
        auto* r = scene.CreateObject("spinner")->AddComponent<Rotate>();
        // The bounds below read 0.4 as the full width of the range, 0.2 to either side of 1. The
        // default 180 degrees per second about y must therefore end between 144 and 216, while the
        // 0 about x stays 0 whatever the factor.
        r->m_randomizePercent = 0.4f;
        spins.push_back(r);
    }
    scene.Commit();
    // The starting values lie outside the expected range, so the first speed replaces both.
    float lo = 1000, hi = 0;
    for (Rotate* r : spins)
    {
        EXPECT_EQ(r->m_rotationPerSec.x, 0);
        lo = std::fmin(lo, r->m_rotationPerSec.y);
        hi = std::fmax(hi, r->m_rotationPerSec.y);
    }
    EXPECT_GE(lo, 180 * 0.8f - 1e-3f);
    EXPECT_LE(hi, 180 * 1.2f + 1e-3f);
    EXPECT_LT(lo, hi); // each copy its own draw
}

TEST(ChangeRenderQueue, ShiftsItsOwnRendererOrEveryDescendantsOnce)
{
    struct Case
    {
        bool withChildren;
        bool ownView;
        // The expected queues. An own value of -1 marks a case without a view on the root and is
        // not compared.
        int own, child, inactiveChild, grandchild;
    };
    // Views start at queue 3000 and the change is 5. The third case shows that descendants are
    // shifted even when the root has no renderer of its own.
    const Case cases[] = {
        {false, true, 3005, 3000, 3000, 3000},
        {true, true, 3005, 3005, 3005, 3005},
        {true, false, -1, 3005, 3005, 3005},
        {false, false, -1, 3000, 3000, 3000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.withChildren ? "with" : "without") + " children, " +
                     (c.ownView ? "own view" : "no own view"));
        Scene scene;
        SceneObject* root = scene.CreateObject("root");
        SpriteView* own = c.ownView ? root->AddComponent<SpriteView>() : nullptr;
        SceneObject* plain = scene.CreateObject("plain", root); // no renderer in between
        auto* child = scene.CreateObject("child", plain)->AddComponent<SpriteView>();
        SceneObject* hidden = scene.CreateObject("hidden", root);
        // Switched off before the change runs, so both this view and the grandchild below it are
        // inactive in the hierarchy and must be shifted all the same.
        hidden->SetActive(false);
        auto* inactiveChild = hidden->AddComponent<SpriteView>();
        auto* grandchild = scene.CreateObject("grandchild", hidden)->AddComponent<SpriteView>();
        auto* change = root->AddComponent<ChangeRenderQueue>();
        change->m_queueChange = 5;
        change->m_withChildren = c.withChildren;
        // Several frames tell a single shift from a repeated one: adding 5 on each frame would end
        // at 3015, not 3005.
        for (int i = 0; i < 3; ++i)
            scene.Tick(0.02f);
        if (own)
        {
            EXPECT_EQ(own->m_drawQueue, c.own);
        }
        EXPECT_EQ(child->m_drawQueue, c.child);
        EXPECT_EQ(inactiveChild->m_drawQueue, c.inactiveChild);
        EXPECT_EQ(grandchild->m_drawQueue, c.grandchild);
    }
}

TEST(ChangeSortingLayer, PutsTheRendererOnTheNewLayerAtCreation)
{
    // Must exist before Commit, because the message about the missing renderer is logged there.
    LogProbe log;
    Scene scene;
    SceneObject* sprite = scene.CreateObject("sprite");
    auto* view = sprite->AddComponent<SpriteView>();
    auto* child = scene.CreateObject("child", sprite)->AddComponent<SpriteView>();
    sprite->AddComponent<ChangeSortingLayer>()->m_newLayer = "Foreground";
    SceneObject* text = scene.CreateObject("text");
    auto* mesh = text->AddComponent<MeshText>();
    text->AddComponent<ChangeSortingLayer>()->m_newLayer = "Popup";
    SceneObject* bare = scene.CreateObject("bare");
    bare->AddComponent<ChangeSortingLayer>()->m_newLayer = "Popup";
    scene.Commit();

    EXPECT_EQ(view->m_sortingLayer, "Foreground");
    EXPECT_EQ(child->m_sortingLayer, "Default"); // its own renderer only
    EXPECT_EQ(mesh->m_sortingLayer, "Popup");
    // One line in all: the sprite and the mesh text find their renderer silently, and only "bare"
    // is reported, by its name.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "ChangeSortingLayer: no renderer on bare");
}

TEST(TestChar, RequestsItsClipEveryFrameWithoutOverridingPriority)
{
    struct Case
    {
        const char* anim;
        const char* playing; // after a frame
    };
    // "idle" is where a character starts; a request only wins over a lower priority.
    for (const Case& c : {Case{"dead", "dead"}, Case{"run", "idle"}, Case{"nosuch", "idle"}})
    {
        SCOPED_TRACE(c.anim);
        Random::InitState(5);
        Scene scene;
        SceneObject* o = scene.CreateObject("char");
        auto* anim = o->AddComponent<CharAnim>();
        // The numbers 100, 50 and 900 decide the outcome: "dead" outranks the running "idle" and
        // replaces it, while "run" ranks below it and is turned down. "nosuch" names no clip here
        // and must leave "idle" playing.
        anim->m_animations = {Anim("idle", 0.3f, 100, {0, 1}), Anim("run", 0.1f, 50, {2, 3}),
                              Anim("dead", 0.3f, 900, {4})};
        auto* test = scene.CreateObject("tester")->AddComponent<TestChar>();
        test->m_anim = c.anim;
        test->m_char = o->GetComponentHandle<CharAnim>();
        // Starts "idle" without running a frame, so the two checks below see the state before the
        // first request is made.
        scene.Commit();
        ASSERT_NE(anim->GetCurrentAnimation(), nullptr);
        ASSERT_EQ(anim->GetCurrentAnimation()->m_name, "idle");
        scene.Tick(0.02f);
        EXPECT_EQ(anim->GetCurrentAnimation()->m_name, c.playing);
    }
}

TEST(TestChar, AsksForDeadByDefaultAndDoesNothingWithoutACharacter)
{
    Scene scene;
    auto* test = scene.CreateObject("tester")->AddComponent<TestChar>();
    EXPECT_EQ(test->m_anim, "dead");
    scene.Tick(0.02f); // no character: nothing to ask, nothing breaks
    SceneObject* o = scene.CreateObject("char");
    auto* anim = o->AddComponent<CharAnim>();
    anim->m_animations = {Anim("idle", 0.3f, 100, {0}), Anim("dead", 0.3f, 900, {4})};
    // Set only after a frame has already run, so the component has to look at its character on
    // each frame and not just once at the start.
    test->m_char = o->GetComponentHandle<CharAnim>();
    scene.Tick(0.02f);
    ASSERT_NE(anim->GetCurrentAnimation(), nullptr);
    EXPECT_EQ(anim->GetCurrentAnimation()->m_name, "dead");
}
