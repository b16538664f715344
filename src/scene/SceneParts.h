// Small builders the screens share: a sprite, a panel, a text label, a tappable button.
#pragma once

#include <string>

#include "platform/Math.h"

class Scene;
class SceneObject;
class TextLabel;
class PagedList;

class SceneParts
{
public:
    static SceneObject* Sprite(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                               const std::string& a_sprite, const Vec3& a_localPos, const Vec2& a_size,
                               const std::string& a_sortingLayer, int a_order);
    static SceneObject* Panel(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                              const Vec3& a_localPos, const Vec2& a_size, const Color& a_color);
    static TextLabel* Label(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                            const std::string& a_text, const Vec3& a_localPos, float a_fontSize,
                            const Vec2& a_box);
    // Makes a_root, placed at a camera view's centre, one screen: what lies under it is drawn only
    // inside the screen's region (the design size for a_orthoSize, grown with the camera).
    static void Screen(SceneObject& a_root, float a_orthoSize);
    // Anchors the direct children of a screen root above a_topFrom to the top edge and below
    // a_bottomFrom to the bottom edge (local y), so that bars stay at the edges of a tall phone.
    static void AnchorEdges(SceneObject& a_root, float a_topFrom, float a_bottomFrom);
    // Makes a_button turn a_list a page on (a_next) or back when tapped, shown only while there is
    // such a page.
    static void TurnsPage(SceneObject& a_button, PagedList& a_list, bool a_next);
    // The size that covers a screen of a_orthoSize on every shape the game supports (9:21 to 3:4).
    static Vec2 FullBleed(float a_orthoSize);
    // The first object of that name, depth-first, active or not (for wiring the scene).
    static SceneObject* Find(Scene& a_scene, const std::string& a_name);
    // A button: sprite, collider on a_layer, and an unbound ClickHandler named after the object.
    static SceneObject* Button(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                               const std::string& a_sprite, const Vec3& a_localPos, const Vec2& a_size,
                               int a_layer);
};
