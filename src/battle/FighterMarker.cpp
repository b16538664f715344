/*
 * Keeps a fighter's marker and name label in step with whether it lives, polling the
 * CharacterControl on its own object each frame; MakeBoss swaps the images once and sets the flag
 * that this polling reads.
 */
#include "battle/FighterMarker.h"

#include "battle/CharacterControl.h"
#include "platform/CopyMap.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"

void FighterMarker::Start()
{
    // Takes m_boss rather than false, so a name set by MakeBoss before Start stays visible.
    if (TextLabel* name = m_nameLabel.Get()) name->GetObject().SetActive(m_boss);
}

void FighterMarker::RemapReferences(const CopyMap& a_map)
{
    a_map.Remap(m_marker);
    a_map.Remap(m_nameLabel);
}

CharacterControl* FighterMarker::Fighter() const
{
    return GetObject().GetComponent<CharacterControl>();
}

void FighterMarker::MakeBoss(const std::string& a_name)
{
    m_boss = true;
    if (SpriteView* marker = m_marker.Get(); marker && !m_bossMarkerSprite.empty())
        marker->m_sprite = m_bossMarkerSprite;
    if (TextLabel* name = m_nameLabel.Get())
    {
        name->m_text = a_name;
        name->GetObject().SetActive(true);
    }
    CharacterControl* fighter = Fighter();
    // Without boss bar images the fighter keeps its own bar, size included.
    if (!fighter || m_bossBarSprites.empty()) return;
    fighter->m_hpBarSprites = m_bossBarSprites;
    if (SpriteView* bar = fighter->m_hpBar.Get()) bar->m_size = m_bossBarSize;
    fighter->UpdateHealthBar();
}

void FighterMarker::LateUpdate()
{
    const CharacterControl* fighter = Fighter();
    // A missing fighter counts as dead, which hides both marker and name.
    const bool alive = fighter && !fighter->IsDead();
    if (SpriteView* marker = m_marker.Get(); marker && marker->GetObject().IsActiveSelf() != alive)
        marker->GetObject().SetActive(alive);
    if (TextLabel* name = m_nameLabel.Get())
    {
        SceneObject& label = name->GetObject();
        if (label.IsActiveSelf() != (alive && m_boss)) label.SetActive(alive && m_boss);
        // Upright and readable whichever way the boss faces.
        label.SetRotation(Quat::Identity());
    }
}
