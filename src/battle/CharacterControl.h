// A fighter: health with armour, its weapon, target choice and separation every 0.2 s, running,
// striking, projectiles for ranged weapons, death.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/ItemDef.h"
#include "data/SoldierDef.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class CharAnim;
class AudioBox;
class SceneObject;
class SpriteView;
class CharacterControl;

using FighterList = std::vector<Handle<CharacterControl>>;

class CharacterControl : public ComponentT<CharacterControl>
{
public:
    // Editor-set.
    float m_runSpeed = 4;  // world units per second
    bool m_teamLeft = true;
    Handle<SceneObject> m_projectileTemplate;
    Handle<SpriteView> m_hpBar;
    std::vector<std::string> m_hpBarSprites; // four images, index 0 = lowest quarter

    void Start() override;
    void Update() override;
    void RemapReferences(const CopyMap& a_map) override;

    // Takes health and equipment from a soldier record.
    void Init(const std::shared_ptr<SoldierDef>& a_soldier);
    // Hands over every fighter of the battle and this fighter's index in it.
    void StartBattle(std::shared_ptr<FighterList> a_chars, int a_charId);
    bool IsDead() const { return m_healthPoints == 0; }
    float GetHealthPoints() const { return m_healthPoints; }
    float GetMaxHealthPoints() const { return m_maxHealthPoints; }
    // Adds a_dif to the health (never below 0); true when it brought the health to 0.
    bool ChangeHealth(float a_dif);
    void UpdateHealthBar();
    // Separation and target choice; true when this fighter was pushed.
    bool CollisionDetection();
    void CreateProjectile(int a_spriteId, const Vec3& a_fromPos, const Vec3& a_toPos);

    const std::string& GetSoldierName() const { return m_soldierName; }
    int GetKills() const { return m_kills; }
    CharacterControl* GetTarget() const { return m_targetEnemy.Get(); }
    const std::shared_ptr<ItemDef>& GetWeapon() const { return m_weapon; }

    // Public as the battle controller and tests read and set them.
    std::string m_soldierName;
    int m_kills = 0;
    float m_healthPoints = 100;
    float m_maxHealthPoints = 100;

private:
    void Strike(CharacterControl& a_target);
    void PlaySound(const std::string& a_clip, float a_volume);

    std::shared_ptr<FighterList> m_chars;
    int m_charId = -1;
    Handle<CharAnim> m_anim;
    Handle<AudioBox> m_audioBox;
    float m_hurtTime = 0;
    float m_deadTime = 0;
    float m_nextDamageTime = 0;
    float m_nextCollisionDetectionTime = 0;
    bool m_collided = false;
    bool m_hidden = false;
    Handle<CharacterControl> m_targetEnemy;
    std::shared_ptr<ItemDef> m_weapon, m_helmet, m_shield;
};
