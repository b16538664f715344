/*
 * Animates a character on two independent tracks: a body clip, chosen by name and priority in
 * SetAnimation, and a weapon swing, tracked by m_attackProgress. Each Update first advances the
 * clip, which sets the body frame and places the other parts, then lets Blink change the face, and
 * applies the swing last so that it overrides the clip's weapon and helmet placement. Placements
 * of the living start from the rest positions that Start records. Finally the parts get their
 * sorting orders from the character's y.
 */
#include "battle/CharAnim.h"

#include <cmath>

#include "battle/CharacterControl.h"
#include "data/ResourceControl.h"
#include "platform/CopyMap.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/SpriteView.h"

namespace
{
constexpr int c_faceNormal = 0;
constexpr int c_faceEyesClosed = 1;
constexpr int c_faceAttacking = 2;
constexpr int c_faceHurt = 3;
// Clip frame numbers index the same body sprites, so frame 0 of a clip is this standing body and
// leaves the other parts at rest.
constexpr int c_poseStanding = 0;
constexpr int c_poseStriking = 1;

constexpr float c_attackStart = 0.01f;           // a swing in progress is never exactly 0
constexpr Vec3 c_strikeHeadLift{0, 0.09f, 0};    // the head rises with the striking pose
constexpr Vec3 c_runFrameOffset{0, 0.12f, 0};    // running frames are in the air
constexpr Vec3 c_otherFrameOffset{0, -0.03f, 0}; // other frames crouch a little
constexpr float c_blinkLength = 0.1f;
constexpr float c_blinkPauseMin = 3.0f;
constexpr float c_blinkPauseMax = 5.0f;
constexpr float c_randomiseMin = 0.9f; // clip intervals and swing speed vary by up to 10 %
constexpr float c_randomiseMax = 1.1f;

// The swing: wind-up until 0.4 (weapon turns down from 80 degrees and moves out), then back.
constexpr float c_swingTurnEnd = 0.4f;
constexpr float c_swingStartAngle = 80.0f;
constexpr float c_swingReach = 1.5f;
constexpr float c_swingOut = 0.6f; // how far the wind-up has carried the weapon when it turns back
constexpr float c_swingReturn = 0.4f;
constexpr float c_helmetHop = 0.2f;
constexpr float c_helmetHopBase = 0.1f;

// The dead pose, local to the character's root.
constexpr Vec3 c_deadHeadPos{-0.63f, 0.3f, 0};
constexpr Vec3 c_deadWeaponPos{-0.2f, 0.16f, 0};
constexpr Vec3 c_deadShieldPos{0.7f, 0, 0};
constexpr Vec3 c_deadHelmetPos{-1.2f, 0.3f, 0};
constexpr float c_deadHeadAngle = 90.0f;
constexpr float c_deadShieldAngle = 90.0f;
constexpr float c_deadHelmetAngle = 180.0f;
constexpr Vec3 c_zAxis{0, 0, 1};

constexpr float c_sortingScale = 100.0f;
constexpr float c_sortingOffset = 1000.0f;

// This helper and the four below accept a part without a view: reading gives a zero position,
// writing does nothing.
Vec3 LocalPositionOf(const Handle<SpriteView>& a_view)
{
    const SpriteView* view = a_view.Get();
    return view ? view->GetObject().GetLocalPosition() : Vec3();
}

void Place(const Handle<SpriteView>& a_view, const Vec3& a_pos)
{
    if (SpriteView* view = a_view.Get()) view->GetObject().SetLocalPosition(a_pos);
}

void Turn(const Handle<SpriteView>& a_view, const Quat& a_rot)
{
    if (SpriteView* view = a_view.Get()) view->GetObject().SetLocalRotation(a_rot);
}

void Show(const Handle<SpriteView>& a_view, const std::string& a_sprite)
{
    if (SpriteView* view = a_view.Get()) view->m_sprite = a_sprite;
}

void Sort(const Handle<SpriteView>& a_view, int a_order)
{
    if (SpriteView* view = a_view.Get()) view->m_sortingOrder = a_order;
}
} // namespace

const Anim* CharAnim::GetCurrentAnimation() const
{
    if (m_curAnimation < 0 || m_curAnimation >= static_cast<int>(m_animations.size())) return nullptr;
    return &m_animations[static_cast<size_t>(m_curAnimation)];
}

bool CharAnim::CurrentIs(const char* a_name) const
{
    const Anim* current = GetCurrentAnimation();
    return current && current->m_name == a_name;
}

// m_charCon is left out because Start looks it up again on its own object.
void CharAnim::RemapReferences(const CopyMap& a_map)
{
    for (Handle<SpriteView>* view :
         {&m_headSprite, &m_bodySprite, &m_helmetSprite, &m_weaponSprite, &m_shieldSprite, &m_hpSprite})
        a_map.Remap(*view);
}

void CharAnim::ShowHead(int a_index)
{
    Show(m_headSprite, ResourceControl::GetHead(m_headId, a_index));
}

void CharAnim::ShowBody(int a_index)
{
    Show(m_bodySprite, ResourceControl::GetBody(m_bodyId, a_index));
}

// May run before Start, which then keeps this look instead of the default one; hence the fighter
// is looked up here too. Calling it on a fighter also resets its health and items through Init. A
// null record changes nothing.
void CharAnim::SetLookAndItems(const std::shared_ptr<SoldierDef>& a_def)
{
    if (!a_def) return;
    m_lookHasBeenSet = true;
    m_headId = a_def->m_headId;
    m_bodyId = a_def->m_bodyId;
    m_helmetId = a_def->m_helmetId;
    m_weaponId = a_def->m_weaponId;
    m_shieldId = a_def->m_shieldId;
    ShowHead(c_faceNormal);
    ShowBody(c_poseStanding);
    Show(m_helmetSprite, ResourceControl::GetHelmet(m_helmetId));
    Show(m_weaponSprite, ResourceControl::GetWeapon(m_weaponId));
    Show(m_shieldSprite, ResourceControl::GetShield(m_shieldId));
    m_charCon = HasObject() ? GetObject().GetComponentHandle<CharacterControl>() : Handle<CharacterControl>();
    if (CharacterControl* fighter = m_charCon.Get()) fighter->Init(a_def);
}

void CharAnim::Start()
{
    m_charCon = GetObject().GetComponentHandle<CharacterControl>();
    for (Anim& clip : m_animations)
    {
        // Keeps characters with the same clips from moving in step: an interval of 0.2 s ends up
        // between 0.18 and 0.22 s.
        const float factor = Random::Range(c_randomiseMin, c_randomiseMax);
        clip.m_intervall *= factor;
        if (clip.m_animSpriteId.empty())
            Log::Warning("CharAnim: clip " + clip.m_name + " of " + GetObject().GetName() + " has no frames");
    }
    // The rest positions must be read before a clip or swing moves the parts, since later
    // placements are computed from them.
    m_headStartPos = LocalPositionOf(m_headSprite);
    m_weaponStartPos = LocalPositionOf(m_weaponSprite);
    m_shieldStartPos = LocalPositionOf(m_shieldSprite);
    m_helmetStartPos = LocalPositionOf(m_helmetSprite);
    const float speedFactor = Random::Range(c_randomiseMin, c_randomiseMax);
    m_attackAnimSpeed *= speedFactor;
    // Without a record the editor-set ids are wrapped in a nameless one, so a fighter on this
    // object still gets its Init.
    if (!m_lookHasBeenSet)
        SetLookAndItems(
            std::make_shared<SoldierDef>("", m_headId, m_bodyId, m_weaponId, m_shieldId, m_helmetId));
    SetAnimation("idle", false);
}

// An "attack" request starts the swing first and then goes through the clip search like other
// names, so the swing runs even if no clip is called "attack" or that clip is refused.
bool CharAnim::SetAnimation(const std::string& a_name, bool a_overridePriority)
{
    if (a_name == "attack")
    {
        if (m_attackProgress != 0) return true;
        m_attackProgress = c_attackStart;
        // Only a standing character takes the striking pose; a running one keeps its stride.
        if (!GetCurrentAnimation() || CurrentIs("idle"))
        {
            ShowBody(c_poseStriking);
            Place(m_headSprite, m_headStartPos + c_strikeHeadLift);
        }
    }
    // The hurt face shows on every request, even when the clip itself is refused below.
    if (a_name == "hurt")
    {
        Place(m_headSprite, m_headStartPos);
        ShowHead(c_faceHurt);
    }
    if (m_animations.empty()) return false;
    // A repeated request does not restart the clip, so callers can ask for the same one every
    // frame.
    if (CurrentIs(a_name.c_str())) return true;

    int found = -1;
    for (size_t i = 0; i < m_animations.size(); ++i)
        if (m_animations[i].m_name == a_name)
        {
            found = static_cast<int>(i);
            break;
        }
    if (found < 0) return false;
    const Anim& next = m_animations[static_cast<size_t>(found)];
    const Anim* current = GetCurrentAnimation();
    // Equal priority is refused as well: a clip of priority 2 gives way only to 3 or more, unless
    // the caller overrides.
    if (!a_overridePriority && current && current->m_priority >= next.m_priority) return false;

    m_curAnimation = found;
    m_animStepTimer = next.m_intervall; // the first frame shows at the next step
    // The next step adds one before reading the frame, so -1 leads to frame 0.
    m_animSpriteIndex = -1;
    return true;
}

// Offsets are added to the rest positions, not to the current ones, so repeated steps do not add
// up. Resetting the rotations also undoes the dead pose and a turned weapon; a running swing sets
// its own turn again afterwards in the same frame.
void CharAnim::PlaceParts(const Vec3& a_offset)
{
    Place(m_headSprite, m_headStartPos + a_offset);
    Place(m_weaponSprite, m_weaponStartPos + a_offset);
    Place(m_shieldSprite, m_shieldStartPos + a_offset);
    Place(m_helmetSprite, m_helmetStartPos + a_offset);
    for (const Handle<SpriteView>* view : {&m_headSprite, &m_weaponSprite, &m_shieldSprite, &m_helmetSprite})
        Turn(*view, Quat::Identity());
}

void CharAnim::ApplyDeadPose()
{
    Place(m_headSprite, c_deadHeadPos);
    Turn(m_headSprite, Quat::AngleAxis(c_deadHeadAngle, c_zAxis));
    Place(m_weaponSprite, c_deadWeaponPos);
    Place(m_shieldSprite, c_deadShieldPos);
    Turn(m_shieldSprite, Quat::AngleAxis(c_deadShieldAngle, c_zAxis));
    Place(m_helmetSprite, c_deadHelmetPos);
    Turn(m_helmetSprite, Quat::AngleAxis(c_deadHelmetAngle, c_zAxis));
    ShowHead(c_faceEyesClosed);
}

// The head sprite on show serves as the state. With the normal face at 10.0 s the eyes close until
// about 10.1 s, then open, and the next blink follows 3 to 5 s later.
void CharAnim::Blink(float a_now)
{
    if (!(a_now > m_nextWinkTime)) return;
    const SpriteView* head = m_headSprite.Get();
    const std::string shown = head ? head->m_sprite : std::string();
    if (shown == ResourceControl::GetHead(m_headId, c_faceNormal))
    {
        ShowHead(c_faceEyesClosed);
        m_nextWinkTime = a_now + c_blinkLength;
    }
    else
    {
        // Also ends an attacking or hurt face.
        ShowHead(c_faceNormal);
        const float pause = Random::Range(c_blinkPauseMin, c_blinkPauseMax);
        m_nextWinkTime = a_now + pause;
    }
}

// Progress runs from 0.01 to 1, about 0.29 s at speed 3.5. At 0.2 the weapon is turned by 40
// degrees and 0.3 units out; in the return its distance falls from 0.36 units towards 0 as
// progress nears 1. The helmet hops along a sine arc, 0.3 units high at the midpoint. Only x is
// computed for the weapon, so it keeps the height the clip gave it.
void CharAnim::ProgressSwing(float a_dt)
{
    m_attackProgress += m_attackAnimSpeed * a_dt;
    const float p = m_attackProgress;
    Place(m_helmetSprite,
          m_helmetStartPos + Vec3(0, MathF::Sin(p * MathF::c_pi) * c_helmetHop + c_helmetHopBase, 0));
    const Vec3 w = LocalPositionOf(m_weaponSprite);
    float x = w.x;
    if (p < c_swingTurnEnd)
    {
        ShowHead(c_faceAttacking);
        Turn(m_weaponSprite, Quat::AngleAxis(c_swingStartAngle * (1 - p / c_swingTurnEnd), c_zAxis));
        x = m_weaponStartPos.x + p * c_swingReach;
    }
    else if (p < 1)
    {
        Turn(m_weaponSprite, Quat::Identity());
        x = m_weaponStartPos.x + (c_swingOut - (p - c_swingTurnEnd)) * c_swingReturn * c_swingReach;
        // Same condition as at the start of the swing: a running character never took the striking
        // pose, so its body and head are left to the clip.
        if (!GetCurrentAnimation() || CurrentIs("idle"))
        {
            ShowBody(c_poseStanding);
            Place(m_headSprite, m_headStartPos);
        }
    }
    else
    {
        // Ends the attacking face shown during the wind-up, without waiting for Blink.
        ShowHead(c_faceNormal);
        Place(m_helmetSprite, m_helmetStartPos);
        m_attackProgress = 0;
    }
    Place(m_weaponSprite, Vec3(x, w.y, w.z));
}

void CharAnim::ProgressAnimation(float a_dt)
{
    if (const Anim* clip = GetCurrentAnimation())
    {
        m_animStepTimer += a_dt;
        if (m_animStepTimer > clip->m_intervall)
        {
            // Subtracting keeps the excess: 0.23 s against an interval of 0.2 leaves 0.03 for the
            // next frame. A long frame still advances only one step per call.
            m_animStepTimer -= clip->m_intervall;
            const int frames = static_cast<int>(clip->m_animSpriteId.size());
            m_animSpriteIndex += 1;
            if (m_animSpriteIndex >= frames) m_animSpriteIndex = 0;
            // A clip without frames falls back to the standing body instead of indexing an empty
            // vector.
            const int f = frames > 0 ? clip->m_animSpriteId[static_cast<size_t>(m_animSpriteIndex)] : 0;
            ShowBody(f);
            if (clip->m_name == "dead")
                ApplyDeadPose();
            else if (f == 0)
                PlaceParts(Vec3());
            else
                PlaceParts(clip->m_name == "run" ? c_runFrameOffset : c_otherFrameOffset);
        }
    }
    // Blinking would reopen the eyes that the dead pose closes.
    if (!CurrentIs("dead")) Blink(static_cast<float>(GetScene().GetTime().time));
    if (m_attackProgress != 0) ProgressSwing(a_dt);
}

void CharAnim::Update()
{
    ProgressAnimation(GetScene().GetTime().deltaTime);
    const float y = GetObject().GetPosition().y;
    // Up to y = 10 a lower character gets the larger order: y = 2 gives 800, y = 1 gives 900. One
    // character uses b to b + 5, so two less than 0.06 apart in y can have overlapping orders.
    const int b = static_cast<int>(std::fabs(y * c_sortingScale - c_sortingOffset));
    Sort(m_shieldSprite, b);
    Sort(m_bodySprite, b + 1);
    Sort(m_headSprite, b + 2);
    Sort(m_helmetSprite, b + 3);
    Sort(m_weaponSprite, b + 4);
    Sort(m_hpSprite, b + 5);
}
