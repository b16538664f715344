/*
 * Shows the fight by comparing each fighter's current health with the value from the frame before.
 * While no fight runs, LateUpdate keeps recording the health of the fighters set up; once a fight
 * has its fighter list, Watch takes those values as the starting point. From then on a drop in
 * health becomes a popped number, and a change in the count of the living refreshes the label and
 * may click.
 */
#include "battle/BattleHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/BattleControl.h"
#include "battle/FighterMarker.h"
#include "platform/NumberFormat.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "presentation/AudioBox.h"
#include "presentation/DamagePop.h"

namespace
{
// Clamps and rounds each channel to 0..255, so 0.55, 0.8, 1.0 gives the hex digits 8cccff. The
// finished tag has 15 characters and fills the buffer exactly with its terminating zero.
std::string ColourTag(const Color& a_c)
{
    auto byte = [](float a_v) { return static_cast<int>(std::lround(std::clamp(a_v, 0.0f, 1.0f) * 255)); };
    char out[16];
    std::snprintf(out, sizeof out, "<color=#%02x%02x%02x>", byte(a_c.r), byte(a_c.g), byte(a_c.b));
    return out;
}
} // namespace

void BattleHud::Start()
{
    m_battle = GetScene().FindComponentHandle<BattleControl>();
    m_audioBox = GetScene().FindComponentHandle<AudioBox>();
    if (SceneObject* banner = m_banner.Get()) banner->SetActive(false);
}

std::string BattleHud::CountText(int a_left, int a_right) const
{
    return ColourTag(m_leftColor) + NumberFormat::Int(a_left) + "</color> vs " + ColourTag(m_rightColor) +
           NumberFormat::Int(a_right) + "</color>";
}

void BattleHud::Play(const char* a_clip, float a_volume)
{
    if (AudioBox* box = m_audioBox.Get()) box->Play(a_clip, a_volume);
}

// m_lastHp and m_pops match the list by index, so they are rebuilt together with it; null empties
// both. Counts of -1 force the next frame to refresh the label, without a click.
void BattleHud::Watch(const std::shared_ptr<FighterList>& a_fighters)
{
    m_watched = a_fighters;
    m_lastHp.clear();
    m_pops.assign(m_watched ? m_watched->size() : 0, Handle<DamagePop>());
    if (m_watched)
        for (const Handle<CharacterControl>& h : *m_watched)
        {
            const CharacterControl* c = h.Get();
            // A fighter set up with 100 health that stands at 80 by now starts from 100, so the 20
            // points lost still pop up.
            auto before =
                std::find_if(m_setUpHp.begin(), m_setUpHp.end(), [&](const auto& s) { return s.first == c; });
            m_lastHp.push_back(before != m_setUpHp.end() ? before->second : c ? c->m_healthPoints : 0.0f);
        }
    m_setUpHp.clear();
    m_left = m_right = -1;
}

void BattleHud::PopDamage(size_t a_index, const CharacterControl& a_fighter, float a_damage)
{
    // A number younger than m_popMergeSeconds absorbs the hit, so hits of 5 and 7 in quick
    // succession show as one sum.
    if (DamagePop* last = m_pops[a_index].Get(); last && last->GetAge() < m_popMergeSeconds)
    {
        last->AddDamage(a_damage);
        return;
    }
    const SceneObject* templ = m_damagePopTemplate.Get();
    if (!templ) return;
    const SceneObject& body = a_fighter.GetObject();
    SceneObject* pop = GetScene().Instantiate(*templ);
    pop->SetActive(true);
    const Vec3 feet = body.GetPosition();
    pop->SetPosition({feet.x, feet.y + m_popHeight * body.GetLocalScale().y, feet.z});
    if (DamagePop* p = pop->GetComponent<DamagePop>())
    {
        p->SetDamage(a_damage);
        p->m_color = a_fighter.m_teamLeft ? m_rightColor : m_leftColor; // the side that struck
        m_pops[a_index] = pop->GetComponentHandle<DamagePop>();
    }
}

void BattleHud::LateUpdate()
{
    const BattleControl* battle = m_battle.Get();
    const bool fight = battle && battle->IsBattleActive() && battle->GetFighters();
    if (SceneObject* banner = m_banner.Get(); banner && banner->IsActiveSelf() != fight)
        banner->SetActive(fight);
    if (!fight)
    {
        if (m_watched) Watch(nullptr);
        m_setUpHp.clear();
        if (battle)
            for (const CharacterControl* c : battle->GetSetUpFighters())
                m_setUpHp.emplace_back(c, c->m_healthPoints);
        return;
    }
    if (battle->GetFighters() != m_watched) Watch(battle->GetFighters());

    int left = 0, right = 0;
    for (size_t i = 0; i < m_watched->size(); ++i)
    {
        const CharacterControl* c = (*m_watched)[i].Get();
        if (!c) continue;
        const float hp = c->m_healthPoints;
        // The exact comparison with 0 works because CharacterControl::ChangeHealth clamps health
        // to exactly 0.
        if (hp != 0) ++(c->m_teamLeft ? left : right);
        float& last = m_lastHp[i];
        if (hp < last)
        {
            PopDamage(i, *c, last - hp);
            const FighterMarker* marker = c->GetObject().GetComponent<FighterMarker>();
            if (hp == 0 && marker && marker->IsBoss()) Play(c_bossFallSound, m_bossFallVolume);
        }
        last = hp;
    }
    if (left == m_left && right == m_right) return;
    const double now = GetScene().GetTime().time;
    // The counts below are stored even when the pause mutes the click, so a muted change is not
    // clicked later.
    if (m_left >= 0 && now >= m_nextCountSound)
    {
        Play(c_countSound, m_countSoundVolume);
        m_nextCountSound = now + m_countSoundPause;
    }
    m_left = left;
    m_right = right;
    if (TextLabel* label = m_countLabel.Get()) label->m_text = CountText(left, right);
}
