// What shows a fighter's side beyond its body: the ground marker under its feet while it lives,
// and for an end boss its own marker, its own larger bar and its name over its head. Drawing
// only: it reads the fighter and never changes how it fights.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class CharacterControl;
class SpriteView;
class TextLabel;

class FighterMarker : public ComponentT<FighterMarker>
{
public:
    // Editor-set.
    Handle<SpriteView> m_marker;
    Handle<TextLabel> m_nameLabel; // shown over an end boss only
    std::string m_bossMarkerSprite;
    std::vector<std::string> m_bossBarSprites; // four images, as the fighter's own
    Vec2 m_bossBarSize{1, 0.2f};

    void Start() override;
    void LateUpdate() override;
    void RemapReferences(const CopyMap& a_map) override;

    // Dresses the fighter as an end boss: its marker, its bar and a_name over its head.
    void MakeBoss(const std::string& a_name);
    bool IsBoss() const { return m_boss; }

private:
    CharacterControl* Fighter() const;

    bool m_boss = false;
};
