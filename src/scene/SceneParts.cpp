/*
 * Creates scene objects with their basic components already set, and adds screen-wide behaviour to
 * objects that exist. Panel and Button both build on Sprite and differ in sorting, colour and tap
 * parts; whatever else a caller needs, it sets on the returned pointer. For a screen root the
 * order matters: Screen has to run before AnchorEdges, which reads the ClipArea that Screen adds.
 */
#include "scene/SceneParts.h"

#include <cmath>

#include "platform/BoxCollider.h"
#include "platform/ClickHandler.h"
#include "platform/ClipArea.h"
#include "platform/EdgeAnchor.h"
#include "platform/PagedList.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "scene/CameraViews.h"

// Adds no collider and sets no physics layer, so a plain sprite takes no taps until the caller
// gives it both.
SceneObject* SceneParts::Sprite(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                                const std::string& a_sprite, const Vec3& a_localPos, const Vec2& a_size,
                                const std::string& a_sortingLayer, int a_order)
{
    SceneObject* o = a_scene.CreateObject(a_name, a_parent);
    o->SetLocalPosition(a_localPos);
    auto* view = o->AddComponent<SpriteView>();
    view->m_sprite = a_sprite;
    view->m_size = a_size;
    view->m_sortingLayer = a_sortingLayer;
    view->m_sortingOrder = a_order;
    return o;
}

// Each panel lands on "Background" with order 1; a caller that stacks several has to change their
// sorting orders itself.
SceneObject* SceneParts::Panel(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                               const Vec3& a_localPos, const Vec2& a_size, const Color& a_color)
{
    SceneObject* o = Sprite(a_scene, a_name, a_parent, "gui_panel", a_localPos, a_size, "Background", 1);
    o->GetComponent<SpriteView>()->m_color = a_color;
    return o;
}

// Returns the component, not the object; colour and sorting stay at TextLabel's defaults until the
// caller sets them.
TextLabel* SceneParts::Label(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                             const std::string& a_text, const Vec3& a_localPos, float a_fontSize,
                             const Vec2& a_box)
{
    SceneObject* o = a_scene.CreateObject(a_name, a_parent);
    o->SetLocalPosition(a_localPos);
    auto* label = o->AddComponent<TextLabel>();
    label->m_text = a_text;
    label->m_fontSize = a_fontSize;
    label->m_boxSize = a_box;
    label->m_alignment = TextAlign::eCenter;
    return label;
}

SceneObject* SceneParts::Button(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                                const std::string& a_sprite, const Vec3& a_localPos, const Vec2& a_size,
                                int a_layer)
{
    SceneObject* o = Sprite(a_scene, a_name, a_parent, a_sprite, a_localPos, a_size, "UI", 0);
    o->SetLayer(a_layer);
    o->AddComponent<BoxCollider>()->m_size = {a_size.x, a_size.y, 0.2f};
    // Only the name is set here; m_onClick is left for the caller to fill.
    o->AddComponent<ClickHandler>()->m_handlerName = a_name;
    return o;
}

SceneObject* SceneParts::Find(Scene& a_scene, const std::string& a_name)
{
    SceneObject* found = nullptr;
    a_scene.Walk(
        [&](SceneObject& o)
        {
            // The check of found keeps the first match when names occur twice; returning false
            // then ends the walk. With no match the result is null.
            if (!found && o.GetName() == a_name) found = &o;
            return !found;
        });
    return found;
}

void SceneParts::Screen(SceneObject& a_root, float a_orthoSize)
{
    ClipArea* clip = a_root.AddComponent<ClipArea>();
    // The orthographic size is half the view's height: size 5 at an aspect of 0.5625 gives 5.625
    // by 10 units.
    clip->m_size = {2 * a_orthoSize * CameraViews::c_designAspect, 2 * a_orthoSize};
    clip->m_screen = true;
}

void SceneParts::AnchorEdges(SceneObject& a_root, float a_topFrom, float a_bottomFrom)
{
    const ClipArea* screen = a_root.GetComponent<ClipArea>();
    // The full screen height, measured from the centre: with size 5 a child at y 7 can still be
    // anchored, one at 12 is left alone. Without a ClipArea the reach is 0 and every child off the
    // centre line is skipped.
    const float reach = screen ? screen->m_size.y : 0;
    for (size_t i = 0; i < a_root.GetChildCount(); ++i)
    {
        SceneObject* child = a_root.GetChild(i);
        const float y = child->GetLocalPosition().y;
        // Parts parked far off the screen are placed by code when they show; parts with an anchor
        // of their own keep it.
        if (std::fabs(y) > reach || child->GetComponent<EdgeAnchor>()) continue;
        // Children between the two limits, or exactly on one, get no anchor and stay where they
        // were placed.
        if (y > a_topFrom)
            child->AddComponent<EdgeAnchor>()->m_edge = {0, 1};
        else if (y < a_bottomFrom)
            child->AddComponent<EdgeAnchor>()->m_edge = {0, -1};
    }
}

Vec2 SceneParts::FullBleed(float a_orthoSize)
{
    // Wide screens keep the height and need more width; narrow ones keep the design width and need
    // more height. For size 5, a 9:16 design and shapes from 9:21 to 3:4 that is 8.5 by 14.125,
    // including half a unit to spare on each side.
    return {2 * a_orthoSize * CameraViews::c_widestAspect + 1,
            2 * a_orthoSize * CameraViews::c_designAspect / CameraViews::c_narrowestAspect + 1};
}

void SceneParts::TurnsPage(SceneObject& a_button, PagedList& a_list, bool a_next)
{
    Handle<PagedList> list = a_list.GetObject().GetComponentHandle<PagedList>();
    // A button made by Button already has a handler, which is reused; its former m_onClick is
    // replaced.
    ClickHandler* click = a_button.GetComponent<ClickHandler>();
    if (!click) click = a_button.AddComponent<ClickHandler>();
    click->m_onClick = [list, a_next]
    {
        if (PagedList* l = list.Get()) a_next ? l->NextPage() : l->PreviousPage();
    };
    (a_next ? a_list.m_nextButton : a_list.m_prevButton) = a_button.GetHandle();
}
