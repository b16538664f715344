/*
 * Drives one CharAnim by hand through small scripted scenes and checks what it shows: sprite
 * names, part positions, turns, sorting orders and its own timers. The fixture builds a fighter
 * from a root and six sprite parts but leaves it uncommitted, so a test can still set looks or
 * script the random draws before the creation step. Most tests then call Create, which runs that
 * step and switches the component off. From there two clocks are separate: ProgressAnimation moves
 * clip frames and the swing, while Clock moves the engine time that blinking follows. Random
 * values are scripted in the order the component draws them, and a leftover count shows whether a
 * draw took place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/CharAnim.h"
#include "data/ResourceControl.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "support/FreshGame.h"

namespace
{
// Rest positions of the parts, relative to the root. SetUp places the parts here and the tests
// expect these values plus an offset, so both sides move together when a value changes.
const Vec3 c_headStart{0.02f, 1.08f, 0};
const Vec3 c_helmetStart{0.02f, 1.1f, 0};
const Vec3 c_weaponStart{0.25f, 0.45f, 0};
const Vec3 c_shieldStart{0.16f, 0.56f, 0};
constexpr float c_tolerance = 1e-5f;

// A head look owns four consecutive sprites, so the number is look * 4 + face: look 2 with face 0
// is 8. The tests meet face 1 for closed eyes, 2 during a swing and 3 when hurt.
std::string Head(int a_n)
{
    return "t_heads_" + std::to_string(a_n);
}
// A body look owns eight consecutive sprites, numbered look * 8 + frame: look 2 in frame 0 is 16.
std::string Body(int a_n)
{
    return "t_bodies_" + std::to_string(a_n);
}

// Run and hurt share a priority on purpose: the refusal of an equal priority shows with them.
std::vector<Anim> Clips()
{
    // The arguments are name, seconds per frame, priority and body frames. Idle must stay first,
    // because the creation test reads the starting timer from entry 0. The intervals are binary
    // fractions, which lets tests compare timers such as 0.125 - 0.03125 = 0.09375 exactly.
    return {Anim("idle", 0.5f, 0, {0, 6}), Anim("run", 0.125f, 20, {0, 2, 0, 3}),
            Anim("hurt", 0.25f, 20, {4, 7}), Anim("attack", 0.25f, 30, {1}), Anim("dead", 1.0f, 100, {5})};
}

void ExpectNear(const Vec3& a_actual, const Vec3& a_expected)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, c_tolerance);
    EXPECT_NEAR(a_actual.y, a_expected.y, c_tolerance);
    EXPECT_NEAR(a_actual.z, a_expected.z, c_tolerance);
}

// Compares component by component, so a quaternion with all signs flipped fails here although it
// describes the same turn.
void ExpectRotationZ(const Quat& a_actual, float a_degrees)
{
    const Quat expected = Quat::AngleAxis(a_degrees, {0, 0, 1});
    EXPECT_NEAR(a_actual.x, expected.x, c_tolerance);
    EXPECT_NEAR(a_actual.y, expected.y, c_tolerance);
    EXPECT_NEAR(a_actual.z, expected.z, c_tolerance);
    EXPECT_NEAR(a_actual.w, expected.w, c_tolerance);
}

// A character as the templates build it: the animation on the root, one child per part.
class CharAnimTest : public ::testing::Test
{
protected:
    // Must be declared before m_scene, whose initialiser calls fresh.Get(); members are built in
    // declaration order and destroyed in reverse.
    FreshGame fresh;

    // Stops short of committing the scene, so the creation step has not run when a test body
    // begins.
    void SetUp() override
    {
        std::vector<std::string> names;
        // Three head looks of four faces give 0 to 11, and three body looks of eight frames give 0
        // to 23. A look of 3 or more therefore has no sprite, which the redressing test relies on.
        for (int i = 0; i < 3 * 4; ++i)
            names.push_back(Head(i));
        for (int i = 0; i < 3 * 8; ++i)
            names.push_back(Body(i));
        for (int i = 0; i < 4; ++i)
            for (const char* category : {"weapons", "helmets", "shields"})
                names.push_back(std::string("t_") + category + "_" + std::to_string(i));
        ResourceControl::InitFromNames(names);

        m_root = m_scene.CreateObject("fighter");
        m_anim = m_root->AddComponent<CharAnim>();
        m_anim->m_bodySprite = AddPart("body", Vec3(0, 0.5f, 0));
        m_anim->m_headSprite = AddPart("head", c_headStart);
        m_anim->m_helmetSprite = AddPart("helmet", c_helmetStart);
        m_anim->m_weaponSprite = AddPart("weapon", c_weaponStart);
        m_anim->m_shieldSprite = AddPart("shield", c_shieldStart);
        m_anim->m_hpSprite = AddPart("hpbar", Vec3(0, 1.6f, 0));
        m_anim->m_animations = Clips();
    }

    // The position is local to the root, so it can be compared directly with the rest positions
    // above.
    Handle<SpriteView> AddPart(const std::string& a_name, const Vec3& a_pos)
    {
        SceneObject* part = m_scene.CreateObject(a_name, m_root);
        part->SetLocalPosition(a_pos);
        part->AddComponent<SpriteView>();
        return part->GetComponentHandle<SpriteView>();
    }

    // The creation step with every randomisation at factor 1; afterwards the component takes no
    // frame updates, so the test drives ProgressAnimation and the clock on its own.
    void Create()
    {
        // One draw for each of the five clips, then one for the swing speed. Adding a clip to
        // Clips() means adding a value here and in the other creation scripts.
        Random::Script({1, 1, 1, 1, 1, 1});
        m_scene.Commit();
        ASSERT_TRUE(m_anim->IsStarted());
        // A value left in the script would be taken by a later draw, such as the pause before a
        // blink, and shift that test's timing.
        ASSERT_EQ(Random::ScriptLeft(), 0u);
        m_anim->SetEnabled(false);
    }
    // Moves engine time on without a frame update of the character.
    void Clock(float a_seconds) { m_scene.Tick(a_seconds); }

    SpriteView& View(const Handle<SpriteView>& a_view) { return *a_view.Get(); }
    SceneObject& Part(const Handle<SpriteView>& a_view) { return a_view.Get()->GetObject(); }
    // Gives a printable name when there is no current clip, so a comparison fails with a message
    // instead of dereferencing null.
    std::string CurrentName() const
    {
        const Anim* clip = m_anim->GetCurrentAnimation();
        return clip ? clip->m_name : "(none)";
    }

    Scene m_scene{fresh.Get()};
    // Both pointers refer to objects made through m_scene in SetUp; the fixture does not delete
    // them.
    SceneObject* m_root = nullptr;
    CharAnim* m_anim = nullptr;
};
} // namespace

TEST_F(CharAnimTest, CreationRandomisesClipsThenSwingSpeedAndStartsIdle)
{
    // Six different factors, so a draw used for the wrong clip, or the swing speed drawn first,
    // changes a checked value.
    Random::Script({0.9, 1.1, 0.95, 1.05, 0.92, 1.08});
    m_scene.Commit();
    EXPECT_EQ(Random::ScriptLeft(), 0u);

    const std::vector<Anim> base = Clips();
    const float factors[] = {0.9f, 1.1f, 0.95f, 1.05f, 0.92f};
    ASSERT_EQ(m_anim->m_animations.size(), base.size());
    for (size_t i = 0; i < base.size(); ++i)
        EXPECT_EQ(m_anim->m_animations[i].m_intervall, base[i].m_intervall * factors[i]) << base[i].m_name;
    // The sixth draw scales the base speed of 3.5 swing units per second.
    EXPECT_EQ(m_anim->GetAttackAnimSpeed(), 3.5f * 1.08f);

    EXPECT_EQ(CurrentName(), "idle");
    // Index -1 means that no frame of the clip has been shown yet. The timer starts at the full,
    // already randomised interval, here 0.5 * 0.9, so the first step that takes any time brings up
    // frame 0.
    EXPECT_EQ(m_anim->GetAnimSpriteIndex(), -1);
    EXPECT_EQ(m_anim->GetAnimStepTimer(), m_anim->m_animations[0].m_intervall);
}

TEST_F(CharAnimTest, CreationDressesTheEditorLookOnlyWhenNoneWasSet)
{
    // Sets the ids directly on the component without a record; the creation step has to turn them
    // into sprites. The shield's -1 must end as an empty sprite.
    m_anim->m_headId = 2;
    m_anim->m_bodyId = 1;
    m_anim->m_weaponId = 3;
    m_anim->m_shieldId = -1;
    m_anim->m_helmetId = 0;
    // A copy dressed right after copying keeps its record's look.
    SceneObject* other = m_scene.Instantiate(*m_root, nullptr, "other");
    CharAnim* otherAnim = other->GetComponent<CharAnim>();
    // After the name come head, body, weapon, shield and helmet. These differ from the ids set
    // above, so the checks at the end show whether creation overwrote the record's look.
    otherAnim->SetLookAndItems(std::make_shared<SoldierDef>("Ann", 1, 0, 2, 1, -1));
    // Two characters are created in this commit, with six draws each.
    Random::Script({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    m_scene.Commit();
    ASSERT_TRUE(otherAnim->IsStarted());

    EXPECT_TRUE(m_anim->IsLookSet());
    EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(8));
    EXPECT_EQ(View(m_anim->m_bodySprite).m_sprite, Body(8));
    EXPECT_EQ(View(m_anim->m_weaponSprite).m_sprite, "t_weapons_3");
    EXPECT_EQ(View(m_anim->m_shieldSprite).m_sprite, "");
    EXPECT_EQ(View(m_anim->m_helmetSprite).m_sprite, "t_helmets_0");
    EXPECT_EQ(otherAnim->m_headId, 1);
    EXPECT_EQ(otherAnim->m_weaponId, 2);
    EXPECT_EQ(View(otherAnim->m_headSprite).m_sprite, Head(4));
    EXPECT_EQ(View(otherAnim->m_bodySprite).m_sprite, Body(0));
    EXPECT_EQ(View(otherAnim->m_helmetSprite).m_sprite, "");
}

TEST_F(CharAnimTest, TemplateCopyDressesItsOwnPartsNotTheTemplates)
{
    m_root->SetActive(false); // a template waits inactive
    SceneObject* copy = m_scene.Instantiate(*m_root, nullptr, "copy");
    copy->SetActive(true);
    CharAnim* copyAnim = copy->GetComponent<CharAnim>();
    // No Commit follows in this test, so the sprites must be in place as soon as this call
    // returns.
    copyAnim->SetLookAndItems(std::make_shared<SoldierDef>("Bo", 2, 1, 0, 3, 1));

    // Empty template sprites show that dressing the copy did not reach back through handles to the
    // original's parts.
    EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, "");
    EXPECT_EQ(View(m_anim->m_bodySprite).m_sprite, "");
    ASSERT_NE(copyAnim->m_headSprite.Get(), nullptr);
    // Checks the parent of all six handles, the health bar included, since a handle still aimed at
    // the template would otherwise look valid.
    for (const Handle<SpriteView>* view :
         {&copyAnim->m_headSprite, &copyAnim->m_bodySprite, &copyAnim->m_helmetSprite,
          &copyAnim->m_weaponSprite, &copyAnim->m_shieldSprite, &copyAnim->m_hpSprite})
        EXPECT_EQ(view->Get()->GetObject().GetParent(), copy);
    EXPECT_EQ(View(copyAnim->m_headSprite).m_sprite, Head(8));
    EXPECT_EQ(View(copyAnim->m_shieldSprite).m_sprite, "t_shields_3");
}

TEST_F(CharAnimTest, RedressingReplacesEveryPartAndMinusOneLeavesItEmpty)
{
    Create();
    struct Case
    {
        int head, body, weapon, shield, helmet;
        const char *headSprite, *bodySprite, *weaponSprite, *shieldSprite, *helmetSprite;
    };
    // The rows run on the same character, so each starts from the sprites of the row before. The
    // second row must clear the weapon, shield and helmet set by the first. In the last, head 9
    // would need sprite 36, beyond the 12 registered.
    const Case cases[] = {
        {1, 2, 3, 2, 1, "t_heads_4", "t_bodies_16", "t_weapons_3", "t_shields_2", "t_helmets_1"},
        {0, 0, -1, -1, -1, "t_heads_0", "t_bodies_0", "", "", ""},
        {2, 1, 0, 0, 3, "t_heads_8", "t_bodies_8", "t_weapons_0", "t_shields_0", "t_helmets_3"},
        {9, 9, 9, 9, 9, "", "", "", "", ""}, // looks beyond the set show nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.headSprite);
        m_anim->SetLookAndItems(
            std::make_shared<SoldierDef>("", c.head, c.body, c.weapon, c.shield, c.helmet));
        EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, c.headSprite);
        EXPECT_EQ(View(m_anim->m_bodySprite).m_sprite, c.bodySprite);
        EXPECT_EQ(View(m_anim->m_weaponSprite).m_sprite, c.weaponSprite);
        EXPECT_EQ(View(m_anim->m_shieldSprite).m_sprite, c.shieldSprite);
        EXPECT_EQ(View(m_anim->m_helmetSprite).m_sprite, c.helmetSprite);
    }
}

TEST_F(CharAnimTest, PriorityDecidesRequestsWithoutOverride)
{
    Create();
    struct Case
    {
        const char* current;
        const char* request;
        bool overridePriority;
        bool accepted;
        const char* after;
    };
    // Without override a request needs a strictly higher priority: run (20) replaces idle (0), but
    // hurt (20) does not replace run (20). Asking for the current clip succeeds, and an unknown
    // name such as "jump" is refused even with override.
    const Case cases[] = {
        {"idle", "run", false, true, "run"},    {"run", "idle", false, false, "run"},
        {"run", "idle", true, true, "idle"},    {"run", "hurt", false, false, "run"}, // equal priority
        {"run", "hurt", true, true, "hurt"},    {"hurt", "dead", false, true, "dead"},
        {"dead", "hurt", false, false, "dead"}, {"dead", "idle", true, true, "idle"},
        {"idle", "jump", true, false, "idle"},  {"idle", "idle", false, true, "idle"},
        {"dead", "dead", false, true, "dead"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.current) + " <- " + c.request + (c.overridePriority ? " (override)" : ""));
        // Forces the starting clip, so a row does not depend on where the previous one ended.
        ASSERT_TRUE(m_anim->SetAnimation(c.current, true));
        EXPECT_EQ(m_anim->SetAnimation(c.request, c.overridePriority), c.accepted);
        EXPECT_EQ(CurrentName(), c.after);
    }
}

TEST_F(CharAnimTest, AcceptedClipWaitsForTheNextStepAndTheSameClipKeepsItsFrame)
{
    Create();
    ASSERT_TRUE(m_anim->SetAnimation("run", false));
    EXPECT_EQ(m_anim->GetAnimSpriteIndex(), -1);
    EXPECT_EQ(m_anim->GetAnimStepTimer(), 0.125f);
    m_anim->ProgressAnimation(0); // the timer only equals the interval: no frame yet
    EXPECT_EQ(m_anim->GetAnimSpriteIndex(), -1);
    // The timer goes from 0.125 to 0.1875, passes the interval and shows frame 0, keeping the
    // surplus of 0.0625. The next 0.125 passes it again for frame 1, and the last 0.03125 leaves
    // 0.0625 + 0.03125 = 0.09375.
    m_anim->ProgressAnimation(0.0625f);
    EXPECT_EQ(m_anim->GetAnimSpriteIndex(), 0);
    m_anim->ProgressAnimation(0.125f);
    m_anim->ProgressAnimation(0.03125f);
    EXPECT_EQ(m_anim->GetAnimSpriteIndex(), 1);
    EXPECT_EQ(m_anim->GetAnimStepTimer(), 0.09375f);

    // Asking again for the running clip reports success but resets neither frame nor timer, with
    // or without override. Code may therefore repeat the request without freezing the clip on its
    // first frame.
    for (bool overridePriority : {false, true})
    {
        EXPECT_TRUE(m_anim->SetAnimation("run", overridePriority));
        EXPECT_EQ(m_anim->GetAnimSpriteIndex(), 1);
        EXPECT_EQ(m_anim->GetAnimStepTimer(), 0.09375f);
    }
}

TEST_F(CharAnimTest, FrameStepsShowTheClipsFramesWithTheirOffsets)
{
    Create();
    // The run clip lifts the parts on its stride frames 2 and 3; other clips lower them on frames
    // other than the standing pose.
    const Vec3 runUp{0, 0.12f, 0};
    const Vec3 crouch{0, -0.03f, 0};
    struct Expect
    {
        const char* clip;
        int index;
        std::string body;
        Vec3 offset;
    };
    // One long step still moves one frame only; frames loop.
    m_anim->SetAnimation("run", false);
    // The run clip holds body frames 0, 2, 0, 3, so index and sprite number differ from the second
    // step on. The fifth step wraps to index 0. Each call passes 1.0 s, eight times the interval,
    // yet must move one frame.
    const Expect steps[] = {
        {"run", 0, Body(0), Vec3()}, {"run", 1, Body(2), runUp},  {"run", 2, Body(0), Vec3()},
        {"run", 3, Body(3), runUp},  {"run", 0, Body(0), Vec3()},
    };
    for (const Expect& e : steps)
    {
        SCOPED_TRACE(e.body);
        m_anim->ProgressAnimation(1.0f);
        EXPECT_EQ(m_anim->GetAnimSpriteIndex(), e.index);
        EXPECT_EQ(View(m_anim->m_bodySprite).m_sprite, e.body);
        ExpectNear(Part(m_anim->m_headSprite).GetLocalPosition(), c_headStart + e.offset);
        ExpectNear(Part(m_anim->m_weaponSprite).GetLocalPosition(), c_weaponStart + e.offset);
        ExpectNear(Part(m_anim->m_shieldSprite).GetLocalPosition(), c_shieldStart + e.offset);
        ExpectNear(Part(m_anim->m_helmetSprite).GetLocalPosition(), c_helmetStart + e.offset);
    }

    // Any other clip crouches on its frames that are not the standing pose, and undoes turns.
    Part(m_anim->m_shieldSprite).SetLocalRotation(Quat::AngleAxis(45, {0, 0, 1}));
    // Override is needed because hurt has the same priority as the run clip still playing.
    m_anim->SetAnimation("hurt", true);
    m_anim->ProgressAnimation(1.0f);
    EXPECT_EQ(View(m_anim->m_bodySprite).m_sprite, Body(4));
    ExpectNear(Part(m_anim->m_headSprite).GetLocalPosition(), c_headStart + crouch);
    ExpectNear(Part(m_anim->m_helmetSprite).GetLocalPosition(), c_helmetStart + crouch);
    ExpectRotationZ(Part(m_anim->m_shieldSprite).GetLocalRotation(), 0);
    m_anim->ProgressAnimation(1.0f);
    EXPECT_EQ(View(m_anim->m_bodySprite).m_sprite, Body(7));
}

TEST_F(CharAnimTest, SwingTurnsAndPushesTheWeaponThenReturns)
{
    Create();
    ASSERT_TRUE(m_anim->SetAnimation("attack", false));
    // A standing character takes the striking pose at once.
    EXPECT_EQ(View(m_anim->m_bodySprite).m_sprite, Body(1));
    ExpectNear(Part(m_anim->m_headSprite).GetLocalPosition(), c_headStart + Vec3(0, 0.09f, 0));
    // Progress above 0 marks a swing under way, and 0 means none. A new swing starts at 0.01
    // rather than 0.
    EXPECT_EQ(m_anim->GetAttackProgress(), 0.01f);
    m_anim->SetAnimation("idle", true); // what a fighter asks for right after its strike

    struct Expect
    {
        float p;
        int face;
        float angle;
        float weaponX;    // offset from the start
        float helmetLift; // offset from the start
        const char* body;
    };
    const float pi = 3.14159265358979f;
    // Each 0.1 s adds 0.1 * 3.5 = 0.35, so progress runs 0.01, 0.36, 0.71 and then 1.06, which
    // ends the swing and reads 0. Up to 0.4 the weapon turns from 80 degrees towards 0 and is
    // pushed out: at 0.36 it stands at 8 degrees and 0.54. After that it comes back, to 0.174 at
    // 0.71.
    const Expect steps[] = {
        {0.36f, 2, 80 * (1 - 0.36f / 0.4f), 0.36f * 1.5f, std::sin(0.36f * pi) * 0.2f + 0.1f, "t_bodies_0"},
        {0.71f, 2, 0, (0.6f - (0.71f - 0.4f)) * 0.4f * 1.5f, std::sin(0.71f * pi) * 0.2f + 0.1f,
         "t_bodies_0"},
        {0, 0, 0, (0.6f - (0.71f - 0.4f)) * 0.4f * 1.5f, 0, "t_bodies_0"},
    };
    for (const Expect& e : steps)
    {
        SCOPED_TRACE(e.p);
        m_anim->ProgressAnimation(0.1f);
        EXPECT_NEAR(m_anim->GetAttackProgress(), e.p, c_tolerance);
        // Engine time stands still in this test, so no blink can replace the swing's face.
        EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(e.face));
        ExpectRotationZ(Part(m_anim->m_weaponSprite).GetLocalRotation(), e.angle);
        ExpectNear(Part(m_anim->m_weaponSprite).GetLocalPosition(), c_weaponStart + Vec3(e.weaponX, 0, 0));
        ExpectNear(Part(m_anim->m_helmetSprite).GetLocalPosition(), c_helmetStart + Vec3(0, e.helmetLift, 0));
        ExpectNear(Part(m_anim->m_headSprite).GetLocalPosition(), c_headStart);
        EXPECT_EQ(View(m_anim->m_bodySprite).m_sprite, e.body);
    }
}

TEST_F(CharAnimTest, StrikeDuringASwingChangesNothing)
{
    Create();
    ASSERT_TRUE(m_anim->SetAnimation("attack", false));
    // Brings the swing to 0.01 + 0.05 * 3.5 = 0.185, so a restart would show as a drop back to
    // 0.01.
    m_anim->ProgressAnimation(0.05f);
    const float progress = m_anim->GetAttackProgress();
    const int index = m_anim->GetAnimSpriteIndex();
    const float timer = m_anim->GetAnimStepTimer();
    const Vec3 head = Part(m_anim->m_headSprite).GetLocalPosition();

    // A repeated strike is reported as accepted even though the running swing simply goes on, so
    // the result does not tell a caller that a new swing began.
    EXPECT_TRUE(m_anim->SetAnimation("attack", false));
    EXPECT_TRUE(m_anim->SetAnimation("attack", true));
    EXPECT_EQ(m_anim->GetAttackProgress(), progress);
    EXPECT_EQ(CurrentName(), "attack");
    EXPECT_EQ(m_anim->GetAnimSpriteIndex(), index);
    EXPECT_EQ(m_anim->GetAnimStepTimer(), timer);
    ExpectNear(Part(m_anim->m_headSprite).GetLocalPosition(), head);
}

TEST_F(CharAnimTest, SwingStartedWhileRunningKeepsTheStride)
{
    Create();
    m_anim->SetAnimation("run", false);
    m_anim->ProgressAnimation(1.0f);
    m_anim->ProgressAnimation(1.0f); // the stride frame, in the air
    ASSERT_EQ(View(m_anim->m_bodySprite).m_sprite, Body(2));

    EXPECT_TRUE(m_anim->SetAnimation("attack", false));
    EXPECT_EQ(m_anim->GetAttackProgress(), 0.01f);
    // Unlike a standing character, a runner keeps its body frame and its lift of 0.12 instead of
    // taking the striking pose with 0.09.
    EXPECT_EQ(View(m_anim->m_bodySprite).m_sprite, Body(2));
    ExpectNear(Part(m_anim->m_headSprite).GetLocalPosition(), c_headStart + Vec3(0, 0.12f, 0));
}

TEST_F(CharAnimTest, HurtFaceShowsEvenWhenRefusedAndEndsAtTheNextBlink)
{
    Create();
    // The component is disabled, so this tick moves engine time alone; the face changes at the
    // following ProgressAnimation.
    Clock(0.5f);
    m_anim->ProgressAnimation(0); // blink: eyes closed until 0.6
    EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(1));
    Clock(0.25f);
    // The pause is drawn at the moment the eyes open again, so the script has to be set before
    // that call.
    Random::Script({4.0});
    m_anim->ProgressAnimation(0); // eyes open again; the next blink at 0.75 + 4
    EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(0));
    EXPECT_EQ(Random::ScriptLeft(), 0u);

    ASSERT_TRUE(m_anim->SetAnimation("run", false));
    // Moves the head off its rest position by hand, so the check below can see the hurt request
    // put it back.
    Part(m_anim->m_headSprite).SetLocalPosition(c_headStart + Vec3(0, 0.12f, 0));
    // The clip is refused because its priority equals run's, but the face and the head position
    // change all the same. A false result does not mean that nothing happened.
    EXPECT_FALSE(m_anim->SetAnimation("hurt", false));
    EXPECT_EQ(CurrentName(), "run");
    EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(3));
    ExpectNear(Part(m_anim->m_headSprite).GetLocalPosition(), c_headStart);

    // Time is now 4.5, before the blink due at 4.75, so the hurt face stays.
    Clock(3.75f);
    m_anim->ProgressAnimation(0);
    EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(3));
    // At 5.0 the blink due at 4.75 is already over, having lasted until 4.85. The call goes
    // straight to open eyes and draws the next pause.
    Clock(0.5f);
    Random::Script({3.0});
    m_anim->ProgressAnimation(0);
    EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(0));
    EXPECT_EQ(Random::ScriptLeft(), 0u);
}

TEST_F(CharAnimTest, HurtFaceEndsWithTheSwing)
{
    Create();
    m_anim->SetAnimation("attack", false);
    m_anim->SetAnimation("idle", true);
    // Idle was requested first so that hurt, with priority 20, is accepted; against the attack
    // clip's 30 it would be refused. The later calls bring progress to 0.885 and then 1.235.
    // Engine time does not move, so it is the end of the swing and not a blink that clears the
    // face.
    m_anim->ProgressAnimation(0.15f); // p = 0.535: the weapon is on its way back
    EXPECT_TRUE(m_anim->SetAnimation("hurt", false));
    EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(3));
    m_anim->ProgressAnimation(0.1f);
    EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(3));
    m_anim->ProgressAnimation(0.1f); // p > 1: the swing ends
    EXPECT_EQ(m_anim->GetAttackProgress(), 0);
    EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(0));
}

TEST_F(CharAnimTest, DeadCharacterLiesDownAtEveryStepAndNeverBlinks)
{
    Create();
    ASSERT_TRUE(m_anim->SetAnimation("dead", false));
    Clock(10); // long past any blink time
    // A single value as a probe: if a blink ended, it would be drawn, and the count at the end
    // would be 0.
    Random::Script({4.0});
    Part(m_anim->m_weaponSprite).SetLocalRotation(Quat::AngleAxis(30, {0, 0, 1}));

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // The dead clip's interval is 1.0 and its timer starts full, so 0.01 is enough for the
        // first step and leaves 0.01. The calls of 0.5 and 0.25 at the end of the round raise it
        // to 0.76, and 0.25 in the second round reaches 1.01 for the next step.
        m_anim->ProgressAnimation(round == 0 ? 0.01f : 0.25f); // a frame step
        EXPECT_EQ(View(m_anim->m_bodySprite).m_sprite, Body(5));
        EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(1));
        // The lying pose uses fixed local positions, not offsets from the rest positions. A step
        // must restore it fully, because the hurt request below moves the head back to its
        // standing place.
        ExpectNear(Part(m_anim->m_headSprite).GetLocalPosition(), Vec3(-0.63f, 0.3f, 0));
        ExpectRotationZ(Part(m_anim->m_headSprite).GetLocalRotation(), 90);
        ExpectNear(Part(m_anim->m_weaponSprite).GetLocalPosition(), Vec3(-0.2f, 0.16f, 0));
        ExpectRotationZ(Part(m_anim->m_weaponSprite).GetLocalRotation(), 30); // left as it was
        ExpectNear(Part(m_anim->m_shieldSprite).GetLocalPosition(), Vec3(0.7f, 0, 0));
        ExpectRotationZ(Part(m_anim->m_shieldSprite).GetLocalRotation(), 90);
        ExpectNear(Part(m_anim->m_helmetSprite).GetLocalPosition(), Vec3(-1.2f, 0.3f, 0));
        ExpectRotationZ(Part(m_anim->m_helmetSprite).GetLocalRotation(), 180);

        // Between steps the pose is not touched again: a hurt face stays until the next step.
        m_anim->SetAnimation("hurt", false);
        // Turns the weapon again so the second round also starts from 30 degrees and can show that
        // the step leaves that turn alone.
        Part(m_anim->m_weaponSprite).SetLocalRotation(Quat::AngleAxis(30, {0, 0, 1}));
        m_anim->ProgressAnimation(0.5f);
        EXPECT_EQ(View(m_anim->m_headSprite).m_sprite, Head(3));
        ExpectNear(Part(m_anim->m_headSprite).GetLocalPosition(), c_headStart);
        m_anim->ProgressAnimation(0.25f);
    }
    EXPECT_EQ(Random::ScriptLeft(), 1u); // no blink drew its pause
}

TEST_F(CharAnimTest, PartsAreSortedByTheCharactersHeight)
{
    // Create is not used here: the component has to stay enabled, because sorting is updated by
    // its own frame update during Tick.
    m_anim->SetLookAndItems(std::make_shared<SoldierDef>("", 0, 0, 0, 0, 0));
    m_scene.Tick(0.01f);
    struct Case
    {
        float y;
        int base;
    };
    // The base is the distance of y from 10, in hundredths: 9.99 and 10.01 both give 1, and -2.5
    // gives 12.5 * 100 = 1250. The distance has no sign, so 20 gives the same 1000 as 0.
    const Case cases[] = {{10, 0}, {9.99f, 1}, {0, 1000}, {10.01f, 1}, {5, 500}, {20, 1000}, {-2.5f, 1250}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        // x and z are nonzero so that a base taken from the wrong axis, or from several, would
        // show.
        m_root->SetPosition({3, c.y, -7});
        m_scene.Tick(0.01f);
        // From back to front within a character the order is shield, body, head, helmet, weapon
        // and health bar, one apart, so a new part needs its own place in this run.
        EXPECT_EQ(View(m_anim->m_shieldSprite).m_sortingOrder, c.base);
        EXPECT_EQ(View(m_anim->m_bodySprite).m_sortingOrder, c.base + 1);
        EXPECT_EQ(View(m_anim->m_headSprite).m_sortingOrder, c.base + 2);
        EXPECT_EQ(View(m_anim->m_helmetSprite).m_sortingOrder, c.base + 3);
        EXPECT_EQ(View(m_anim->m_weaponSprite).m_sortingOrder, c.base + 4);
        EXPECT_EQ(View(m_anim->m_hpSprite).m_sortingOrder, c.base + 5);
    }
}
