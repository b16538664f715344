// The scene graph and the frame loop's walk over it (lifecycle order: Component.h).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/EngineTime.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"

class BoxCollider;
class Camera;

struct Ray
{
    Vec3 origin;
    Vec3 direction; // unit length
};

struct RaycastHit
{
    SceneObject* object = nullptr;
    Vec3 point;
    float distance = 0;
};

class Scene
{
public:
    explicit Scene(Services a_services = Services::Headless());
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new, active, empty object under a_parent (the root when nullptr).
    SceneObject* CreateObject(const std::string& a_name, SceneObject* a_parent = nullptr);
    // A deep copy of a template: the object, its children and components with their editor-set
    // values, under a_parent. Named a_name, or the template's name + "(Clone)". References the copied
    // components hold into the template tree are pointed at the copy (RemapReferences). Its creation
    // steps run at the next commit point, after the caller has placed and set up the copy.
    SceneObject* Instantiate(const SceneObject& a_template, SceneObject* a_parent = nullptr,
                             const std::string& a_name = "");
    // Destroys at the end of this frame; the object still exists until then.
    void Destroy(SceneObject* a_object);
    // Destroys at once, with its children and components.
    void DestroyImmediate(SceneObject* a_object);

    // One frame of a_deltaTime seconds: the whole lifecycle of Component.h.
    void Tick(float a_deltaTime);
    // Only the commit step (for building a scene or tests that set things up between frames).
    void Commit();

    const EngineTime& GetTime() const { return m_time; }
    Services& GetServices() { return m_services; }
    InputState& Input() { return *m_services.input; }
    AudioDevice& Audio() { return *m_services.audio; }
    AppServices& App() { return *m_services.app; }

    const std::vector<std::shared_ptr<SceneObject>>& GetRoots() const { return m_roots; }
    // The first active object with this name, depth-first pre-order over the roots.
    SceneObject* FindObject(const std::string& a_name) const;
    // Visits every object depth-first pre-order; return false from a_visit to skip the subtree.
    void Walk(const std::function<bool(SceneObject&)>& a_visit) const;

    // The single component of a kind among active objects (the first in order of creation).
    template <class T> T* FindComponent() const
    {
        for (auto& c : m_walk)
            if (auto* t = ComponentCast<T>(c.get()); t && c->IsActiveAndEnabled()) return t;
        for (auto& c : m_added)
            if (auto* t = ComponentCast<T>(c.get()); t && c->IsActiveAndEnabled()) return t;
        return nullptr;
    }

    template <class T> Handle<T> FindComponentHandle() const
    {
        for (const auto* list : {&m_walk, &m_added})
            for (auto& c : *list)
                if (auto* t = ComponentCast<T>(c.get()); t && c->IsActiveAndEnabled())
                    return Handle<T>(std::shared_ptr<T>(c, t));
        return {};
    }

    // The main camera: the first active Camera.
    Camera* GetMainCamera() const;
    // Nearest hit of active colliders on layers in a_layerMask within a_maxDistance.
    std::optional<RaycastHit> Raycast(const Ray& a_ray, float a_maxDistance, unsigned a_layerMask) const;
    // The same for a_count masks at once (a_hits[i] for a_masks[i]), in one pass over the colliders.
    void Raycast(const Ray& a_ray, float a_maxDistance, const unsigned* a_masks, int a_count,
                 std::optional<RaycastHit>* a_hits) const;

    // Pointer event: raycasts the pointer into the scene (every layer but the ignore layer) and
    // sends OnPointerDown to the nearest hit object's components. Called by the engine.
    void DispatchPointerDown(const Vec2& a_screenPoint);

private:
    friend class SceneObject;
    friend class Component;

    struct Timer
    {
        std::weak_ptr<Component> target;
        std::string method;
        double due;
    };

    void Register(const std::shared_ptr<Component>& a_component);
    // Something's active flag, parent, enabled flag or life changed, or a component joined: every
    // remembered hierarchy state is stale, and the activity events and starts have work again.
    void ActivityChanged() { ++m_activityGeneration; }
    void DestroyComponentNow(Component& a_component);
    void DestroyTree(SceneObject& a_object);
    void SendActivityEvents();
    void StartNew();
    void EndOfFrame();
    void Purge();
    void JoinWalk(const std::shared_ptr<Component>& a_component);
    void AddInvoke(Component& a_component, const std::string& a_method, float a_delay);
    std::shared_ptr<SceneObject> CopyTree(const SceneObject& a_source, SceneObject* a_parent, CopyMap& a_map);

    Services m_services;
    EngineTime m_time;
    double m_fixedAccumulator = 0;
    unsigned m_activityGeneration = 1; // see SceneObject::IsActiveInHierarchy
    unsigned m_eventsGeneration = 0;   // the generation the last full pass of activity events saw
    unsigned m_startsGeneration = 0;   // ... and of starts
    std::vector<std::shared_ptr<SceneObject>> m_roots;
    std::vector<std::shared_ptr<Component>> m_walk;  // in order of creation
    std::vector<std::shared_ptr<Component>> m_added; // joins m_walk at the next commit
    // Parts of m_walk in its order, for the walks that need only them: who has a frame update, a
    // late one, a fixed step, OnEnable or OnDisable, and who has not started yet. m_walk owns them.
    std::vector<Component*> m_updates, m_lateUpdates, m_fixedUpdates, m_activityListeners, m_unstarted;
    // The colliders among m_walk and m_added, in the same order: what the ray is cast against.
    std::vector<std::shared_ptr<BoxCollider>> m_colliders;
    std::vector<Handle<SceneObject>> m_toDestroy; // at the end of the frame
    std::vector<Timer> m_timers;
    mutable unsigned long long m_casts = 0; // ray casts so far (SceneObject::CastToLocal)
    bool m_walking = false;
    bool m_purgePending = false; // a component was destroyed since the last purge
};

// Layer the pointer ray never hits (drop shadows and other decoration).
inline constexpr int c_ignoreRaycastLayer = 2;
