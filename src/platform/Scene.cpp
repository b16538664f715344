/*
 * Owns the object tree and drives the components' callbacks. A new component waits in m_added
 * until Commit moves it into the walk, tells it whether it is active and starts it; Tick then runs
 * pointer, fixed, delayed, normal and late callbacks in that order. Destroying marks a component
 * at once, but the walk's lists keep it until Purge, so no list shrinks while it is being
 * iterated. The activity generation lets a pass over unchanged components be skipped.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/CopyMap.h"
#include "platform/Log.h"

namespace
{
constexpr int c_maxCommitRounds = 16; // starts that keep creating objects settle within this
}

Scene::Scene(Services a_services) : m_services(std::move(a_services)) {}

Scene::~Scene()
{
    // Objects go without callbacks: the game is over, nothing may run against a half-torn scene.
    for (auto& c : m_walk)
        c->m_destroyed = true;
    for (auto& c : m_added)
        c->m_destroyed = true;
}

// The returned pointer does not own the object; the parent's child list does, or m_roots when
// there is no parent.
SceneObject* Scene::CreateObject(const std::string& a_name, SceneObject* a_parent)
{
    auto o = std::make_shared<SceneObject>(*this, a_name);
    o->m_parent = a_parent;
    (a_parent ? a_parent->m_children : m_roots).push_back(o);
    return o.get();
}

// Copies parent before children and leaves out whatever is already destroyed. References are not
// fixed here, since an object further on in the tree may not have its copy yet.
std::shared_ptr<SceneObject> Scene::CopyTree(const SceneObject& a_source, SceneObject* a_parent,
                                             CopyMap& a_map)
{
    SceneObject* copy = CreateObject(a_source.m_name, a_parent);
    a_map.Add(&a_source, copy);
    copy->m_layer = a_source.m_layer;
    copy->m_activeSelf = a_source.m_activeSelf;
    copy->m_localPosition = a_source.m_localPosition;
    copy->m_localRotation = a_source.m_localRotation;
    copy->m_localScale = a_source.m_localScale;
    for (auto& c : a_source.m_components)
        if (!c->m_destroyed) copy->Attach(c->Clone());
    for (auto& child : a_source.m_children)
        if (!child->m_destroyed) CopyTree(*child, copy, a_map);
    return copy->shared_from_this();
}

SceneObject* Scene::Instantiate(const SceneObject& a_template, SceneObject* a_parent,
                                const std::string& a_name)
{
    assert(!a_template.m_destroyed && "Scene::Instantiate: the template has been destroyed");
    CopyMap map;
    auto copy = CopyTree(a_template, a_parent, map);
    copy->m_name = a_name.empty() ? a_template.m_name + "(Clone)" : a_name;
    // The map is complete only now, so references between any two copied objects can be turned to
    // the copies.
    std::vector<Component*> copied;
    copy->GetComponentsInChildren<Component>(copied, true);
    for (Component* c : copied)
        c->RemapReferences(map);
    return copy.get();
}

// Only queues the object; EndOfFrame destroys it. The pending flag keeps it from being queued
// twice, and a handle is stored because the object may be destroyed directly before then.
void Scene::Destroy(SceneObject* a_object)
{
    if (!a_object || a_object->m_destroyed || a_object->m_pendingDestroy) return;
    a_object->m_pendingDestroy = true;
    m_toDestroy.push_back(a_object->GetHandle());
}

void Scene::DestroyImmediate(SceneObject* a_object)
{
    if (!a_object || a_object->m_destroyed) return;
    // Keeps the object alive while its owning list lets go of it, as the lines after the erase
    // still use it.
    std::shared_ptr<SceneObject> keep = a_object->shared_from_this();
    DestroyTree(*a_object);
    auto& list = a_object->m_parent ? a_object->m_parent->m_children : m_roots;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    a_object->m_parent = nullptr;
    ActivityChanged();
}

// Children go before their parent's components. Both lists are copied first, because
// DestroyComponentNow erases from m_components and callbacks may change either. The pending flag
// is set up front, so a Destroy of this object from a callback does nothing.
void Scene::DestroyTree(SceneObject& a_object)
{
    a_object.m_pendingDestroy = true;
    ActivityChanged(); // the OnDisable callbacks below may ask
    const auto children = a_object.m_children;
    for (auto& child : children)
        DestroyTree(*child);
    const auto components = a_object.m_components;
    for (auto& c : components)
        DestroyComponentNow(*c);
    a_object.m_destroyed = true;
    ActivityChanged();
}

void Scene::DestroyComponentNow(Component& a_component)
{
    // The flag is set before the callbacks, so destroying the same component again from one of
    // them ends here.
    if (a_component.m_destroyed) return;
    std::shared_ptr<Component> keep = a_component.shared_from_this();
    // Gone for everyone from here on; the callbacks below may still use their object.
    a_component.m_destroyed = true;
    m_purgePending = true;
    // OnDisable goes only to a component that was told it is enabled, and OnDestroy only to one
    // that was started.
    if (a_component.m_notifiedEnabled)
    {
        a_component.m_notifiedEnabled = false;
        a_component.OnDisable();
    }
    if (a_component.m_started) a_component.OnDestroy();
    if (SceneObject* o = a_component.m_object)
    {
        auto& list = o->m_components;
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    }
    // Cleared last, because the callbacks above may still need the object.
    a_component.m_object = nullptr;
}

// The callback set is asked for once and kept for JoinWalk. A collider enters m_colliders right
// away, so raycasts can find it before the next Commit.
void Scene::Register(const std::shared_ptr<Component>& a_component)
{
    a_component->m_callbacks = a_component->GetCallbacks();
    m_added.push_back(a_component);
    if (auto box = std::dynamic_pointer_cast<BoxCollider>(a_component)) m_colliders.push_back(std::move(box));
}

void Scene::SendActivityEvents()
{
    // Nothing that decides a component's state has changed since the last full pass: no events.
    const unsigned generation = m_activityGeneration;
    if (generation == m_eventsGeneration) return;
    // Without OnEnable or OnDisable nothing can tell whether a component was told, so only those
    // with one are walked.
    for (Component* listener : m_activityListeners)
    {
        Component& c = *listener;
        if (c.m_destroyed) continue;
        const bool on = c.IsActiveAndEnabled();
        if (on == c.m_notifiedEnabled) continue;
        // Stored before the callback: if OnEnable destroys its own component, DestroyComponentNow
        // then knows that an OnDisable is due.
        c.m_notifiedEnabled = on;
        if (on)
            c.OnEnable();
        else
            c.OnDisable();
    }
    // A callback above that changed something has moved the generation on: the next pass runs.
    m_eventsGeneration = generation;
}

void Scene::StartNew()
{
    const unsigned generation = m_activityGeneration;
    if (generation == m_startsGeneration) return;
    bool startedAny = false;
    for (Component* waiting : m_unstarted)
    {
        Component& c = *waiting;
        if (c.m_destroyed || c.m_started || !c.IsActiveAndEnabled()) continue;
        // Set before Start, so the component counts as started even while Start runs. Inactive
        // ones stay in m_unstarted and get their turn in a later pass.
        c.m_started = true;
        startedAny = true;
        c.Start();
    }
    if (startedAny) std::erase_if(m_unstarted, [](const Component* c) { return c->m_started; });
    // The number from before the loop is stored, so a change made inside a Start causes another
    // pass.
    m_startsGeneration = generation;
}

void Scene::Commit()
{
    // Commit adds to the lists that callbacks are run from, which would break a loop already going
    // over them.
    assert(!m_walking && "Scene::Commit: called from inside a callback");
    m_walking = true;
    for (int round = 0; round < c_maxCommitRounds; ++round)
    {
        if (!m_added.empty()) ActivityChanged(); // newcomers to the walk: events and starts due
        for (const auto& c : m_added)
            JoinWalk(c);
        // Emptied before the callbacks run, so what they create is collected for the next round.
        // If the last round still leaves newcomers, they wait for the next Commit.
        m_added.clear();
        SendActivityEvents();
        StartNew();
        if (m_added.empty()) break;
    }
    m_walking = false;
    Purge();
}

// m_walk holds the owning pointer and the parts hold plain ones, so a component must stay in
// m_walk as long as any part lists it.
void Scene::JoinWalk(const std::shared_ptr<Component>& a_component)
{
    m_walk.push_back(a_component);
    Component* c = a_component.get();
    if (c->m_callbacks & Component::eCallsUpdate) m_updates.push_back(c);
    if (c->m_callbacks & Component::eCallsLateUpdate) m_lateUpdates.push_back(c);
    if (c->m_callbacks & Component::eCallsFixedUpdate) m_fixedUpdates.push_back(c);
    if (c->m_callbacks & Component::eCallsActivity) m_activityListeners.push_back(c);
    if (!c->m_started) m_unstarted.push_back(c);
}

void Scene::Purge()
{
    // Most frames destroy nothing; scanning every component then would be a large share of a frame.
    if (!m_purgePending) return;
    m_purgePending = false;
    auto gone = [](const Component* c) { return c->m_destroyed; };
    // The parts are cleaned before m_walk, since dropping the owner first could leave them reading
    // a freed component.
    for (auto* part : {&m_updates, &m_lateUpdates, &m_fixedUpdates, &m_activityListeners, &m_unstarted})
        std::erase_if(*part, gone);
    std::erase_if(m_walk, [](const std::shared_ptr<Component>& c) { return c->m_destroyed; });
    std::erase_if(m_colliders, [](const std::shared_ptr<BoxCollider>& c) { return c->m_destroyed; });
    std::erase_if(m_timers,
                  [](const Timer& t)
                  {
                      auto c = t.target.lock();
                      return !c || c->m_destroyed;
                  });
}

// The due time is absolute: a delay of 0.5 asked for at time 2 is due at 2.5. The weak pointer
// means a waiting call does not keep its component alive.
void Scene::AddInvoke(Component& a_component, const std::string& a_method, float a_delay)
{
    m_timers.push_back({a_component.weak_from_this(), a_method, m_time.time + a_delay});
}

void Scene::EndOfFrame()
{
    std::vector<Handle<SceneObject>> doomed;
    // Swapped out first, so a Destroy from a callback goes on the fresh list and waits for the
    // next frame.
    doomed.swap(m_toDestroy);
    for (auto& h : doomed)
        if (SceneObject* o = h.Get()) DestroyImmediate(o);
    // Activity changes made during the frame are reported before it ends.
    SendActivityEvents();
}

void Scene::Tick(float a_deltaTime)
{
    m_time.deltaTime = a_deltaTime;
    m_time.time += a_deltaTime;
    m_time.timeSinceLevelLoad += a_deltaTime;
    ++m_time.frameCount;

    // Comes before all other callbacks, so objects created since the last frame are started first.
    Commit();

    m_walking = true;
    if (Input().GetButtonDown(0))
    {
        const Vec3 p = Input().GetPointerPosition();
        DispatchPointerDown({p.x, p.y});
    }

    // Fixed steps catch up with engine time; a tiny tolerance keeps 1/60 s frames from drifting.
    m_fixedAccumulator += a_deltaTime;
    // A frame of 2.5 steps runs two and carries half a step over; a short frame may run none.
    while (m_fixedAccumulator >= EngineTime::c_fixedDeltaTime - 1e-7)
    {
        m_fixedAccumulator -= EngineTime::c_fixedDeltaTime;
        m_time.fixedTime += EngineTime::c_fixedDeltaTime;
        m_time.inFixedStep = true;
        // Fixed callbacks see the step as their delta time; the frame's own value is put back
        // after each step.
        m_time.deltaTime = EngineTime::c_fixedDeltaTime;
        for (Component* c : m_fixedUpdates)
            if (c->m_started && c->IsActiveAndEnabled()) c->FixedUpdate();
        m_time.inFixedStep = false;
        m_time.deltaTime = a_deltaTime;
    }

    // Delayed calls whose time has come, in the order they were asked for.
    std::vector<Timer> due;
    // Due calls are moved out before any runs, because a call may ask for another and grow
    // m_timers. One asked for from here on waits for the next Tick, even with no delay.
    for (auto it = m_timers.begin(); it != m_timers.end();)
    {
        if (it->due <= m_time.time + 1e-9)
        {
            due.push_back(*it);
            it = m_timers.erase(it);
        }
        else
            ++it;
    }
    // Checked again for each call, as an earlier one may have destroyed this target.
    for (auto& t : due)
        if (auto c = t.target.lock(); c && !c->m_destroyed) c->OnMessage(t.method, "");

    // The parts of the walk do not change under it: newcomers wait in m_added, the destroyed are
    // only marked until the purge.
    for (Component* c : m_updates)
        if (c->m_started && c->IsActiveAndEnabled()) c->Update();
    // Runs after every Update of the frame. A component that became active during those but has
    // not started is passed over until Commit starts it.
    for (Component* c : m_lateUpdates)
        if (c->m_started && c->IsActiveAndEnabled()) c->LateUpdate();

    EndOfFrame();
    m_walking = false;
    Purge();
}

// Visits parents before children, and a false from a_visit skips everything below that object. The
// loops use indices, so a visitor that adds objects does not invalidate them.
void Scene::Walk(const std::function<bool(SceneObject&)>& a_visit) const
{
    std::function<void(SceneObject&)> rec = [&](SceneObject& o)
    {
        if (o.m_destroyed || !a_visit(o)) return;
        for (size_t i = 0; i < o.m_children.size(); ++i)
            rec(*o.m_children[i]);
    };
    for (size_t i = 0; i < m_roots.size(); ++i)
        rec(*m_roots[i]);
}

SceneObject* Scene::FindObject(const std::string& a_name) const
{
    SceneObject* found = nullptr;
    Walk(
        [&](SceneObject& o)
        {
            // An inactive object hides its whole subtree from the search. Once something is found,
            // the remaining visits return at once, so the first match in walk order wins.
            if (found || !o.IsActiveSelf()) return false;
            if (o.GetName() == a_name) found = &o;
            return !found;
        });
    return found;
}

Camera* Scene::GetMainCamera() const
{
    return FindComponent<Camera>();
}

std::optional<RaycastHit> Scene::Raycast(const Ray& a_ray, float a_maxDistance, unsigned a_layerMask) const
{
    std::optional<RaycastHit> best;
    Raycast(a_ray, a_maxDistance, &a_layerMask, 1, &best);
    return best;
}

// One pass over the colliders answers several masks; each entry of a_hits gets the nearest hit for
// the mask at the same index. The caller provides room for a_count entries.
void Scene::Raycast(const Ray& a_ray, float a_maxDistance, const unsigned* a_masks, int a_count,
                    std::optional<RaycastHit>* a_hits) const
{
    unsigned any = 0;
    for (int i = 0; i < a_count; ++i)
    {
        a_hits[i].reset();
        any |= a_masks[i];
    }
    const unsigned long long cast = ++m_casts;
    // A second point along the ray, taken to local space together with the origin, carries the
    // direction there.
    const Vec3 ahead = a_ray.origin + a_ray.direction;
    for (const auto& box : m_colliders)
    {
        if (box->m_destroyed || !box->m_object) continue;
        const int layer = box->m_object->GetLayer();
        // The range test comes before the shift, which is undefined for layers outside the mask's
        // bits. The union of masks skips boxes nobody asked for before the costlier work.
        if (layer < 0 || layer > 31 || !((any >> layer) & 1u) || !box->IsActiveAndEnabled()) continue;
        Vec3 origin, aheadLocal;
        box->m_object->CastToLocal(cast, a_ray.origin, ahead, origin, aheadLocal);
        const auto hit = box->IntersectLocal(a_ray, origin, aheadLocal);
        // Written as a negation so that a distance that is not a number is dropped too.
        if (!hit || !(hit->distance <= a_maxDistance)) continue;
        // With masks 0b01 and 0b11, a box on layer 1 counts only for the second. At equal distance
        // the collider registered earlier stays.
        for (int i = 0; i < a_count; ++i)
            if (((a_masks[i] >> layer) & 1u) && (!a_hits[i] || hit->distance < a_hits[i]->distance))
                a_hits[i] = hit;
    }
}

void Scene::DispatchPointerDown(const Vec2& a_screenPoint)
{
    Camera* cam = GetMainCamera();
    if (!cam) return;
    const Ray ray = cam->ScreenPointToRay({a_screenPoint.x, a_screenPoint.y, 0});
    // Only the nearest collider is considered, so it blocks those behind it even if none of its
    // components react.
    auto hit = Raycast(ray, std::numeric_limits<float>::infinity(), ~(1u << c_ignoreRaycastLayer));
    if (!hit) return;
    // Works on a copy of the list, so a component added or removed by OnPointerDown does not
    // disturb the loop.
    const auto components = hit->object->GetComponents();
    for (auto& c : components)
        if (!c->m_destroyed && c->IsActiveAndEnabled()) c->OnPointerDown();
}
