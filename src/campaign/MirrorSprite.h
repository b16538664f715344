// The item preview: shows the sprite another sprite view shows, and the stats of the item that
// sprite stands for. It follows the mirrored view in the fixed step.
#pragma once

#include <string>

#include "data/ItemDef.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class SpriteView;
class TextLabel;
class CopyMap;

class MirrorSprite : public ComponentT<MirrorSprite>
{
public:
    // Editor-set.
    Handle<SpriteView> m_spriteToMirror;
    Handle<TextLabel> m_statsTxt;
    std::string m_dummySprite; // shown while the mirrored view shows nothing

    void Start() override;
    void FixedUpdate() override;
    void RemapReferences(const CopyMap& a_map) override;

    // "ARM" or "DPS" over the number, coloured; empty for an item with neither.
    void SetStatsText(const ItemDef& a_it);

    // Damage per second as the lists show it: the quotient in float, halves to the even neighbour.
    static int GetDps(const ItemDef& a_it);

private:
    Handle<SpriteView> m_sprite;
    Vec3 m_startPos;
};
