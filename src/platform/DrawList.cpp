/*
 * Flattens a scene into one sorted list of things to draw. Collect walks the objects, turns their
 * drawable components into items with three integer keys, and sorts by those keys; GetLayerRank
 * supplies the first of them from a layer name. Items hold raw pointers to the components, so a
 * list is good only while those components live.
 */
#include "platform/DrawList.h"

#include <algorithm>

#include "platform/MeshText.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"

namespace
{
// Text has no material of its own; it sorts like a sprite of the default transparent queue.
constexpr int c_defaultQueue = 3000;
} // namespace

// Relies on one of the three pointers being set: an item with none would dereference a null
// meshText.
const SceneObject& DrawItem::GetObject() const
{
    if (sprite) return sprite->GetObject();
    if (label) return label->GetObject();
    return meshText->GetObject();
}

int DrawList::GetLayerRank(std::string_view a_sortingLayer)
{
    for (size_t i = 0; i < c_sortingLayers.size(); ++i)
        if (c_sortingLayers[i] == a_sortingLayer) return static_cast<int>(i);
    // Ends after one more call because "Default" is in the table, at index 1; renaming that entry
    // would make this recurse without end.
    return GetLayerRank("Default");
}

std::vector<DrawItem> DrawList::Collect(const Scene& a_scene)
{
    ++s_collects;
    std::vector<DrawItem> items;
    a_scene.Walk(
        [&](SceneObject& a_object)
        {
            if (!a_object.IsActiveSelf()) return false;
            for (const auto& c : a_object.GetComponents())
            {
                // Checked per component, since an object can give several items, one for each
                // drawable part, in component order.
                if (!c->IsEnabled() || c->IsDestroyed()) continue;
                DrawItem item;
                if (const auto* s = dynamic_cast<const SpriteView*>(c.get()))
                {
                    if (s->m_sprite.empty()) continue;
                    item.sprite = s;
                    item.layerRank = GetLayerRank(s->m_sortingLayer);
                    item.order = s->m_sortingOrder;
                    item.queue = s->m_drawQueue;
                }
                else if (const auto* t = dynamic_cast<const TextLabel*>(c.get()))
                {
                    item.label = t;
                    item.layerRank = GetLayerRank(t->m_sortingLayer);
                    item.order = t->m_sortingOrder;
                    item.queue = c_defaultQueue;
                }
                else if (const auto* m = dynamic_cast<const MeshText*>(c.get()))
                {
                    item.meshText = m;
                    item.layerRank = GetLayerRank(m->m_sortingLayer);
                    item.order = m->m_sortingOrder;
                    item.queue = c_defaultQueue;
                }
                else
                    continue;
                items.push_back(item);
            }
            return true;
        });
    // Stable: equal keys keep the walk's order.
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b)
                     {
                         // A later key only breaks ties: "Effects" (rank 3) with order -5 still
                         // draws over "Characters" (rank 2) with order 100.
                         if (a.layerRank != b.layerRank) return a.layerRank < b.layerRank;
                         if (a.order != b.order) return a.order < b.order;
                         return a.queue < b.queue;
                     });
    return items;
}
