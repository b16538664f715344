// Small builders the screens share: a sprite, a panel, a text label, a tappable button.
#pragma once

#include <string>

#include "platform/Math.h"

class Scene;
class SceneObject;
class TextLabel;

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
    // The first object of that name, depth-first, active or not (for wiring the scene).
    static SceneObject* Find(Scene& a_scene, const std::string& a_name);
    // A button: sprite, collider on a_layer, and an unbound ClickHandler named after the object.
    static SceneObject* Button(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                               const std::string& a_sprite, const Vec3& a_localPos, const Vec2& a_size,
                               int a_layer);
};
