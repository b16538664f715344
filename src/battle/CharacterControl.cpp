/*
 * Runs one fighter by itself: every 0.2 s it picks the nearest living enemy and steps away from
 * neighbours that are too close, and in each frame it strikes, waits or runs towards that target.
 * Init sets health and weapon from the soldier record, and StartBattle hands over the fighter list
 * in which targets are found; without the list the fighter stands idle. Health of exactly 0 means
 * dead throughout, and ends acting, being targeted and pushing others. Looks are only requested
 * from CharAnim, which may refuse a clip by priority.
 */
#include "battle/CharacterControl.h"

#include <algorithm>
#include <string>

#include "battle/CharAnim.h"
#include "battle/Projectile.h"
#include "data/Items.h"
#include "platform/CopyMap.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "presentation/AudioBox.h"

namespace
{
constexpr float c_checkInterval = 0.2f;    // seconds between target choices
constexpr float c_hurtShowTime = 0.3f;     // seconds the hurt look lasts after a hit
constexpr float c_hideDeadAfter = 3.0f;    // seconds of frame time a body lies visible
constexpr float c_pushRadiusSqr = 0.25f;   // fighters closer than 0.5 units push apart
// Compared with squared distances, so enemies more than about 316 units away are not picked.
constexpr float c_noTarget = 99999.0f;
constexpr int c_meleeClips = 23;
constexpr float c_depthBelow = 4.0f;       // a living fighter's z is its y minus this
} // namespace

void CharacterControl::Start()
{
    m_anim = GetObject().GetComponentHandle<CharAnim>();
    m_audioBox = GetScene().FindComponentHandle<AudioBox>();
}

void CharacterControl::RemapReferences(const CopyMap& a_map) { a_map.Remap(m_hpBar); }

void CharacterControl::PlaySound(const std::string& a_clip, float a_volume)
{
    if (AudioBox* box = m_audioBox.Get()) box->Play(a_clip, a_volume);
}

// Armour raises current and maximum health alike: a record with 60 hp, a helmet of 20 and a shield
// of 30 gives 110 of 150. If no weapon definition is found, Update never attacks or moves towards
// an enemy.
void CharacterControl::Init(const std::shared_ptr<SoldierDef>& a_soldier)
{
    m_soldierName = a_soldier->m_name;
    m_maxHealthPoints = 100;
    m_healthPoints = static_cast<float>(a_soldier->m_hp);
    m_weapon = Items::GetItemDef(eWeapon, a_soldier->m_weaponId);
    if (a_soldier->m_helmetId >= 0)
    {
        m_helmet = Items::GetItemDef(eHelmet, a_soldier->m_helmetId);
        if (m_helmet)
        {
            m_healthPoints += m_helmet->armor;
            m_maxHealthPoints += m_helmet->armor;
        }
    }
    if (a_soldier->m_shieldId >= 0)
    {
        m_shield = Items::GetItemDef(eShield, a_soldier->m_shieldId);
        if (m_shield)
        {
            m_healthPoints += m_shield->armor;
            m_maxHealthPoints += m_shield->armor;
        }
    }
    UpdateHealthBar();
}

void CharacterControl::StartBattle(std::shared_ptr<FighterList> a_chars, int a_charId)
{
    m_chars = std::move(a_chars);
    m_charId = a_charId;
    // An absolute time since the scene loaded: every fighter checks in its first battle frame.
    m_nextCollisionDetectionTime = static_cast<float>(a_charId % 50) * 0.01f;
}

// The bar shows only for a living fighter below 75 % health. The sprite index is the quarter
// reached: 0.6 gives 2, and full health gives 4, clamped to 3.
void CharacterControl::UpdateHealthBar()
{
    SpriteView* bar = m_hpBar.Get();
    if (!bar) return;
    const float q = m_maxHealthPoints != 0 ? m_healthPoints / m_maxHealthPoints : 0.0f;
    bar->GetObject().SetActive(m_healthPoints > 0 && q < 0.75f);
    if (m_hpBarSprites.empty()) return;
    const int index = std::clamp(static_cast<int>(q * 4), 0, 3);
    if (index < static_cast<int>(m_hpBarSprites.size())) bar->m_sprite = m_hpBarSprites[index];
}

// Clamps to exactly 0 because other code tests for death with == 0. The result is true whenever
// health ends at 0, even if it was 0 before; Strike counts a kill once because Update passes it
// living targets only.
bool CharacterControl::ChangeHealth(float a_dif)
{
    const float v = m_healthPoints + a_dif;
    m_healthPoints = v <= 0 ? 0 : v;
    if (a_dif < 0) m_hurtTime = static_cast<float>(GetScene().GetTime().timeSinceLevelLoad) + c_hurtShowTime;
    UpdateHealthBar();
    return v <= 0;
}

// One pass over the list does both jobs. A neighbour of either team 0.4 units away pushes this
// fighter 0.2 further off, to 0.6 and so out of the push radius. The result tells whether it was
// pushed.
bool CharacterControl::CollisionDetection()
{
    m_targetEnemy.Reset();
    Vec3 push{0, 0, 0};
    float best = c_noTarget;
    if (m_chars)
    {
        const Vec3 own = GetObject().GetPosition();
        for (const Handle<CharacterControl>& h : *m_chars)
        {
            CharacterControl* o = h.Get();
            if (!o || o->m_healthPoints == 0) continue;
            const Vec3 d = own - o->GetObject().GetPosition();
            const float sqr = d.SqrMagnitude();
            if (o != this && sqr < c_pushRadiusSqr) push += d * 0.5f;
            if (o->m_teamLeft != m_teamLeft && sqr < best)
            {
                m_targetEnemy = h;
                best = sqr;
            }
        }
    }
    GetObject().SetPosition(GetObject().GetPosition() + push);
    return push != Vec3(0, 0, 0);
}

// Needs a weapon, which Update checks before calling. The damage counts at once, before the
// projectile is created, so it does not wait for the shot to arrive.
void CharacterControl::Strike(CharacterControl& a_target)
{
    const float t = static_cast<float>(GetScene().GetTime().timeSinceLevelLoad);
    CharAnim* anim = m_anim.Get();
    if (anim) anim->SetAnimation("attack", false);
    if (a_target.ChangeHealth(-m_weapon->damage))
    {
        PlaySound("die", 0.5f);
        ++m_kills;
    }
    m_nextDamageTime = t + m_weapon->damageInterval;
    if (m_weapon->projectileSpriteId < 0)
    {
        const int n = Random::Range(0, c_meleeClips);
        const float volume = Random::Range(0.2f, 0.5f);
        PlaySound("battle_" + std::to_string(n), volume);
    }
    else
    {
        CreateProjectile(m_weapon->projectileSpriteId, GetObject().GetPosition(),
                         a_target.GetObject().GetPosition() + Vec3(0, 1, 0));
        const int n = Random::Range(0, 2);
        PlaySound("arrow_" + std::to_string(n), 1.0f);
    }
}

void CharacterControl::CreateProjectile(int a_spriteId, const Vec3& a_fromPos, const Vec3& a_toPos)
{
    const SceneObject* templ = m_projectileTemplate.Get();
    if (!templ) return;
    SceneObject* shot = GetScene().Instantiate(*templ);
    shot->SetActive(true);
    shot->SetPosition(a_fromPos);
    if (Projectile* p = shot->GetComponent<Projectile>())
    {
        p->m_spriteId = a_spriteId;
        p->m_fromPos = a_fromPos;
        p->m_toPos = a_toPos;
    }
}

void CharacterControl::Update()
{
    SceneObject& self = GetObject();
    const EngineTime& time = GetScene().GetTime();
    const float t = static_cast<float>(time.timeSinceLevelLoad);
    CharAnim* anim = m_anim.Get();

    if (m_healthPoints == 0)
    {
        if (anim) anim->SetAnimation("dead", false);
        m_deadTime += time.deltaTime;
        // The body is hidden by switching off its views; the object itself stays in the scene.
        if (m_deadTime > c_hideDeadAfter && !m_hidden)
        {
            m_hidden = true;
            std::vector<SpriteView*> views;
            self.GetComponentsInChildren<SpriteView>(views);
            for (SpriteView* v : views) v->SetEnabled(false);
        }
        return;
    }

    // Target and push result hold until the next check. The target can die in between, which is
    // why its health is tested again below.
    if (t > m_nextCollisionDetectionTime)
    {
        m_collided = CollisionDetection();
        m_nextCollisionDetectionTime = t + c_checkInterval;
    }
    if (t < m_hurtTime && anim) anim->SetAnimation("hurt", false);

    CharacterControl* target = m_targetEnemy.Get();
    if (m_weapon && target && target->m_healthPoints != 0)
    {
        const Vec3 d = target->GetObject().GetPosition() - self.GetPosition();
        if (d.SqrMagnitude() < m_weapon->range * m_weapon->range)
        {
            // Between strikes the fighter is put into idle even over a clip of higher priority; a
            // swing under way goes on, as it does not depend on the clip.
            if (t > m_nextDamageTime)
                Strike(*target);
            else if (anim)
                anim->SetAnimation("idle", true);
        }
        else if (m_collided)
        {
            // A fighter just pushed apart waits for the next check instead of walking straight
            // back into its neighbour.
            if (anim) anim->SetAnimation("idle", true);
        }
        else
        {
            const float len = d.Magnitude();
            // A zero length can get here only with a weapon range of 0, and dividing by it must be
            // avoided.
            if (len > 0) self.SetPosition(self.GetPosition() + d / len * (time.deltaTime * m_runSpeed));
            if (anim) anim->SetAnimation("run", false);
            // Set only while running, so a fighter that stops to strike keeps its last facing.
            self.SetRotation(Quat::Euler(0, d.x > 0 ? 0.0f : 180.0f, 0));
        }
    }
    else if (anim)
    {
        anim->SetAnimation("idle", true);
    }

    // Replaces whatever z the push or the run produced. The dead return earlier and keep their
    // last depth.
    const Vec3 p = self.GetPosition();
    self.SetPosition({p.x, p.y, p.y - c_depthBelow});
}
