// A character drawn from five sprite parts (body, head, helmet, weapon, shield) and a health bar:
// dresses them from a soldier record, steps the body through named clips, moves the other parts
// with the body's frames, blinks, swings the weapon, lies down when dead and keeps the parts in
// depth order by the character's height on the screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/Anim.h"
#include "data/SoldierDef.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class CharacterControl;
class CopyMap;
class SpriteView;

class CharAnim : public ComponentT<CharAnim>
{
public:
    // Editor-set: the default look (ids, -1 = no item), the part views on child objects, the clips.
    int m_headId = 0;
    int m_bodyId = 0;
    int m_helmetId = -1;
    int m_weaponId = -1;
    int m_shieldId = -1;
    Handle<SpriteView> m_headSprite;
    Handle<SpriteView> m_bodySprite;
    Handle<SpriteView> m_helmetSprite;
    Handle<SpriteView> m_weaponSprite;
    Handle<SpriteView> m_shieldSprite;
    Handle<SpriteView> m_hpSprite;
    std::vector<Anim> m_animations;

    void Start() override;
    void Update() override;
    void RemapReferences(const CopyMap& a_map) override;

    // Dresses the parts from the record; also initialises a fighter on the same object.
    void SetLookAndItems(const std::shared_ptr<SoldierDef>& a_def);
    // Asks for a clip by name. Without override it replaces only a clip of lower priority; the
    // clip already playing is kept as it is. "attack" also starts a weapon swing unless one runs,
    // "hurt" always shows the hurt face. True when a_name plays now or a swing already runs.
    bool SetAnimation(const std::string& a_name, bool a_overridePriority);
    void ProgressAnimation(float a_dt);

    // The clip playing now, or nullptr.
    const Anim* GetCurrentAnimation() const;
    int GetAnimSpriteIndex() const { return m_animSpriteIndex; }
    float GetAnimStepTimer() const { return m_animStepTimer; }
    float GetAttackProgress() const { return m_attackProgress; }
    float GetAttackAnimSpeed() const { return m_attackAnimSpeed; }
    bool IsLookSet() const { return m_lookHasBeenSet; }

private:
    bool CurrentIs(const char* a_name) const;
    void ShowHead(int a_index);
    void ShowBody(int a_index);
    void PlaceParts(const Vec3& a_offset);
    void ApplyDeadPose();
    void Blink(float a_now);
    void ProgressSwing(float a_dt);

    int m_curAnimation = -1; // index into m_animations
    float m_animStepTimer = 0;
    int m_animSpriteIndex = 0;
    Handle<CharacterControl> m_charCon;
    float m_nextWinkTime = 0;
    float m_attackProgress = 0;
    float m_attackAnimSpeed = 3.5f; // swing progress per second
    Vec3 m_helmetStartPos;
    Vec3 m_headStartPos;
    Vec3 m_weaponStartPos;
    Vec3 m_shieldStartPos;
    bool m_lookHasBeenSet = false;
};
