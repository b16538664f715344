// Where a pointer press reaches an object: the screen point at which the camera sees it and the
// pointer ray hits it before anything else.
#pragma once

#include <optional>
#include <string>

#include "platform/Math.h"

class Scene;
class SceneObject;

class Tapping
{
public:
    // The screen point of a_object's collider centre, when the ray through it hits a_object first.
    static std::optional<Vec2> ScreenPointOf(Scene& a_scene, SceneObject& a_object);
    // The same for the first active object of the name (in scene order) that a tap reaches;
    // a_seen, when given, tells whether any active object has the name.
    static std::optional<Vec2> ScreenPointOfNamed(Scene& a_scene, const std::string& a_name,
                                                  bool* a_seen = nullptr);
    // The screen point of a world point, when it is on the screen.
    static std::optional<Vec2> ScreenPointOfWorld(Scene& a_scene, const Vec3& a_world);
    // The page button of a paged list (PagedList) to press next on the way to the page of the
    // object of the name, as a player would before tapping it; none when it is on the page shown.
    // The automation presses it like any button, so a run record holds the page turns too.
    static SceneObject* PageButtonToward(Scene& a_scene, const std::string& a_name);
    // Whether a world point is inside what the main camera shows.
    static bool InView(Scene& a_scene, const Vec3& a_world);
};
