// The fight as a player follows it: the count of the living on each side at the top ("12 vs 9"
// in the sides' colours), a number popping up over every fighter that takes damage in the colour
// of the side that struck, a soft click when the count changes and drums when an end boss falls.
// Presentation only: it reads the battle, changes nothing in it and never draws from the game's
// random generator.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/CharacterControl.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class AudioBox;
class DamagePop;
class BattleControl;
class SceneObject;
class TextLabel;

class BattleHud : public ComponentT<BattleHud>
{
public:
    // Editor-set.
    Handle<SceneObject> m_banner; // shown while a fight runs and until its results are written back
    Handle<TextLabel> m_countLabel;
    Handle<SceneObject> m_damagePopTemplate;
    Color m_leftColor{0.55f, 0.8f, 1.0f, 1};
    Color m_rightColor{1.0f, 0.62f, 0.22f, 1};
    float m_popHeight = 1.9f;         // world units above a fighter's feet, before its scale
    float m_popMergeSeconds = 0.2f;   // a hit this soon after the last one adds to its number
    float m_countSoundVolume = 0.15f; // soft: a long fight changes the count some forty times
    float m_countSoundPause = 0.3f;   // seconds: fighters falling together click once
    float m_bossFallVolume = 0.5f;

    void Start() override;
    void LateUpdate() override;

    // The banner's text for these counts: "12 vs 9" with each number in its side's colour.
    std::string CountText(int a_left, int a_right) const;

    static constexpr const char* c_countSound = "click";
    static constexpr const char* c_bossFallSound = "drums";

private:
    void Watch(const std::shared_ptr<FighterList>& a_fighters);
    void PopDamage(size_t a_index, const CharacterControl& a_fighter, float a_damage);
    void Play(const char* a_clip, float a_volume);

    Handle<BattleControl> m_battle;
    Handle<AudioBox> m_audioBox;
    std::shared_ptr<FighterList> m_watched;
    std::vector<float> m_lastHp;           // per fighter of m_watched, as seen in the last frame
    std::vector<Handle<DamagePop>> m_pops; // per fighter, the last number popped over it
    // Before the fight: the health of the fighters set up, so that hits in its first frame show.
    std::vector<std::pair<const CharacterControl*, float>> m_setUpHp;
    int m_left = -1, m_right = -1;
    double m_nextCountSound = 0; // engine time
};
