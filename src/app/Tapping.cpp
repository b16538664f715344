/*
 * Projects a world point to the screen, and for an object casts the pointer ray back through that
 * point to see whether it meets the object first. The lookup by name repeats this over the active
 * objects, while the paging helper climbs from an object to the list that holds it.
 */
#include "app/Tapping.h"

#include <limits>

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/PagedList.h"
#include "platform/Scene.h"
#include "scene/SceneLayers.h"

std::optional<Vec2> Tapping::ScreenPointOfWorld(Scene& a_scene, const Vec3& a_world)
{
    Camera* cam = a_scene.GetMainCamera();
    if (!cam) return std::nullopt;
    const Vec3 s = cam->WorldToScreenPoint(a_world);
    const float w = static_cast<float>(a_scene.Input().GetScreenWidth());
    const float h = static_cast<float>(a_scene.Input().GetScreenHeight());
    // The corner pixel (0, 0) reads as "no pointer" to the button layer.
    if (!(s.x >= 0 && s.x < w && s.y >= 0 && s.y < h) || (s.x == 0 && s.y == 0)) return std::nullopt;
    return Vec2{s.x, s.y};
}

bool Tapping::InView(Scene& a_scene, const Vec3& a_world)
{
    return ScreenPointOfWorld(a_scene, a_world).has_value();
}

std::optional<Vec2> Tapping::ScreenPointOf(Scene& a_scene, SceneObject& a_object)
{
    BoxCollider* box = a_object.GetComponent<BoxCollider>();
    Camera* cam = a_scene.GetMainCamera();
    if (!box || !box->IsActiveAndEnabled() || !cam) return std::nullopt;
    // Only the centre is tried: an object whose centre is covered or off the screen counts as out
    // of reach, even if an edge of it shows.
    auto screen = ScreenPointOfWorld(a_scene, box->GetWorldCenter());
    if (!screen) return std::nullopt;
    const Ray ray = cam->ScreenPointToRay({screen->x, screen->y, 0});
    constexpr float c_far = std::numeric_limits<float>::infinity();
    // Reached by the 3D button layer's ray, or by the pointer-pressed event's.
    const unsigned masks[2] = {SceneLayers::c_guiMask, ~(1u << SceneLayers::c_ignoreRaycast)};
    std::optional<RaycastHit> hits[2];
    // One cast answers for both masks, and being the hit of either one is enough.
    a_scene.Raycast(ray, c_far, masks, 2, hits);
    for (const auto& hit : hits)
        if (hit && hit->object == &a_object) return screen;
    return std::nullopt;
}

std::optional<Vec2> Tapping::ScreenPointOfNamed(Scene& a_scene, const std::string& a_name, bool* a_seen)
{
    bool seen = false;
    std::optional<Vec2> point;
    a_scene.Walk(
        [&](SceneObject& o)
        {
            // Ends at the first object that can be reached; one of the same name that cannot be
            // hit does not stop the search.
            if (point || !o.IsActiveSelf()) return false;
            if (o.GetName() == a_name)
            {
                seen = true;
                point = ScreenPointOf(a_scene, o);
            }
            return !point;
        });
    if (a_seen) *a_seen = seen;
    return point;
}

SceneObject* Tapping::PageButtonToward(Scene& a_scene, const std::string& a_name)
{
    SceneObject* target = a_scene.FindObject(a_name);
    for (SceneObject* o = target ? target->GetParent() : nullptr; o; o = o->GetParent())
    {
        PagedList* list = o->GetComponent<PagedList>();
        if (!list) continue;
        const int page = list->PageOf(*target);
        // This list does not hold the target, but one further out may.
        if (page < 0) continue;
        if (page == list->GetPage()) return nullptr;
        // One step only: with page 1 shown and the target on page 3 this is the next button, and
        // the caller asks again after pressing it.
        return page > list->GetPage() ? list->m_nextButton.Get() : list->m_prevButton.Get();
    }
    return nullptr;
}
