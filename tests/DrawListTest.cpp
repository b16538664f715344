// What the window draws and in which order: back to front by sorting layer, order, queue, scene order.
#include "platform/DrawList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/MeshText.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"

namespace
{
// Turns the draw items into object names, so that a test can compare the order as a list of
// strings. The casts give the three pointer types one common type; the last branch takes meshText
// unchecked, so an item must have one of the three set.
std::vector<std::string> NamesOf(const std::vector<DrawItem>& a_items)
{
    std::vector<std::string> out;
    for (const DrawItem& i : a_items)
    {
        const Component* c = i.sprite  ? static_cast<const Component*>(i.sprite)
                             : i.label ? static_cast<const Component*>(i.label)
                                       : static_cast<const Component*>(i.meshText);
        out.push_back(c->GetObject().GetName());
    }
    return out;
}

SpriteView* AddSprite(Scene& a_scene, const std::string& a_name, const std::string& a_layer, int a_order,
                      int a_queue = 3000, SceneObject* a_parent = nullptr)
{
    auto* s = a_scene.CreateObject(a_name, a_parent)->AddComponent<SpriteView>();
    // A sprite needs art to be collected at all, as the "noSprite" case below shows.
    s->m_sprite = "box";
    s->m_sortingLayer = a_layer;
    s->m_sortingOrder = a_order;
    s->m_drawQueue = a_queue;
    return s;
}
} // namespace

TEST(DrawList, SortsByLayerThenOrderThenQueueThenSceneOrder)
{
    Scene scene;
    // The layer outweighs the order: this sprite has order -5 and still comes last, while
    // "background" has order 100 and comes first.
    AddSprite(scene, "overlay", "Overlay", -5);
    auto* label = scene.CreateObject("label")->AddComponent<TextLabel>();
    label->m_sortingLayer = "UI";
    AddSprite(scene, "charsHigh", "Characters", 7);
    AddSprite(scene, "charsLow", "Characters", -3);
    AddSprite(scene, "default1", "Default", 0);
    AddSprite(scene, "unknownLayer", "NoSuchLayer", 0); // counts as "Default"
    AddSprite(scene, "default2", "Default", 0);
    AddSprite(scene, "defaultLaterQueue", "Default", 0, 3001);
    AddSprite(scene, "background", "Background", 100);
    auto* mesh = scene.CreateObject("mesh")->AddComponent<MeshText>();
    mesh->m_sortingLayer = "Effects";
    // Shares the "UI" layer with the label created earlier and must come out after it, so scene
    // order also decides between different component types.
    auto* uiSprite = scene.CreateObject("uiSprite")->AddComponent<SpriteView>();
    uiSprite->m_sprite = "box";
    uiSprite->m_sortingLayer = "UI";

    EXPECT_EQ(
        NamesOf(DrawList::Collect(scene)),
        (std::vector<std::string>{"background", "default1", "unknownLayer", "default2", "defaultLaterQueue",
                                  "charsLow", "charsHigh", "mesh", "label", "uiSprite", "overlay"}));
}

TEST(DrawList, SkipsInactiveObjectsDisabledComponentsAndSpritesWithoutArt)
{
    Scene scene;
    // Only the parent is switched off. The child's own flag stays on, so the child is left out
    // because of its place in the hierarchy.
    SceneObject* off = scene.CreateObject("off");
    AddSprite(scene, "underOff", "Default", 0, 3000, off);
    off->SetActive(false);
    AddSprite(scene, "disabled", "Default", 0)->SetEnabled(false);
    AddSprite(scene, "noSprite", "Default", 0)->m_sprite.clear();
    SceneObject* on = scene.CreateObject("on");
    // A camera is a component that draws nothing, so "on" itself must not appear in the list.
    on->AddComponent<Camera>();
    AddSprite(scene, "underOn", "Default", 0, 3000, on);
    // Nothing is set on this label, yet it is expected in the list: the check for art concerns
    // sprites.
    scene.CreateObject("labelOnly")->AddComponent<TextLabel>();

    EXPECT_EQ(NamesOf(DrawList::Collect(scene)), (std::vector<std::string>{"underOn", "labelOnly"}));
}
