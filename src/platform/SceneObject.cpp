/*
 * Keeps each node's place in the scene tree and answers questions about it. Only local position,
 * rotation and scale are stored; world values are worked out on request by recursing up the raw
 * parent pointers. Ownership runs the other way, through the shared pointers in a parent's child
 * list or the scene's root list. A change of activity or parent advances a counter in the scene,
 * which makes the active states remembered by the nodes stale. Components attached here are
 * registered with the scene, which also carries out their removal.
 */
#include "platform/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "platform/Log.h"
#include "platform/Scene.h"

SceneObject::SceneObject(Scene& a_scene, std::string a_name) : m_scene(&a_scene), m_name(std::move(a_name)) {}

bool SceneObject::IsActiveInHierarchy() const
{
    // The scene's counter starts at 1 and the node's at 0, so the first query computes. The
    // recursion fills the ancestors' caches too, so a sibling asked next stops at the shared
    // parent.
    const unsigned generation = m_scene->m_activityGeneration;
    if (m_activeGeneration != generation)
    {
        m_activeInHierarchy = m_activeSelf && !m_destroyed && (!m_parent || m_parent->IsActiveInHierarchy());
        m_activeGeneration = generation;
    }
    return m_activeInHierarchy;
}

void SceneObject::SetActive(bool a_active)
{
    if (a_active == m_activeSelf) return;
    m_activeSelf = a_active;
    m_scene->ActivityChanged();
}

Vec3 SceneObject::GetPosition() const
{
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void SceneObject::SetPosition(const Vec3& a_world)
{
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(a_world) : a_world;
}

Quat SceneObject::GetRotation() const
{
    return m_parent ? m_parent->GetRotation() * m_localRotation : m_localRotation;
}

void SceneObject::SetRotation(const Quat& a_world)
{
    // World rotation is parent * local, so the parent's inverse goes on the left; quaternion
    // products do not commute.
    m_localRotation = m_parent ? m_parent->GetRotation().Inverse() * a_world : a_world;
}

Vec3 SceneObject::GetLossyScale() const
{
    return m_parent ? Vec3::Scale(m_parent->GetLossyScale(), m_localScale) : m_localScale;
}

Vec3 SceneObject::TransformPoint(const Vec3& a_local) const
{
    // Scale, then rotate, then translate; FromParent undoes these in reverse. With scale 2, no
    // rotation and position (1, 0, 0), local (3, 0, 0) becomes (7, 0, 0).
    const Vec3 inParent = m_localRotation * Vec3::Scale(m_localScale, a_local) + m_localPosition;
    return m_parent ? m_parent->TransformPoint(inParent) : inParent;
}

Vec3 SceneObject::FromParent(const Vec3& a_inParent) const
{
    const Vec3 v = m_localRotation.Inverse() * (a_inParent - m_localPosition);
    // An axis scaled to 0 has no inverse; it maps to 0 rather than to infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, m_localScale.x), div(v.y, m_localScale.y), div(v.z, m_localScale.z)};
}

Vec3 SceneObject::InverseTransformPoint(const Vec3& a_world) const
{
    return FromParent(m_parent ? m_parent->InverseTransformPoint(a_world) : a_world);
}

void SceneObject::CastToLocal(unsigned long long a_cast, const Vec3& a_world0, const Vec3& a_world1,
                              Vec3& a_local0, Vec3& a_local1) const
{
    // Only the cast number is compared, not the points, so each new pair of points needs a new
    // number. It must not be 0, which m_cast starts with and which would return the unfilled
    // points.
    if (m_cast != a_cast)
    {
        Vec3 inParent0 = a_world0, inParent1 = a_world1;
        if (m_parent) m_parent->CastToLocal(a_cast, a_world0, a_world1, inParent0, inParent1);
        m_castLocal[0] = FromParent(inParent0);
        m_castLocal[1] = FromParent(inParent1);
        m_cast = a_cast;
    }
    a_local0 = m_castLocal[0];
    a_local1 = m_castLocal[1];
}

void SceneObject::SetParent(SceneObject* a_parent, bool a_keepWorld)
{
    if (a_parent == m_parent) return;
    // A cycle would make the recursive walks up the parents endless.
    for (const SceneObject* p = a_parent; p; p = p->m_parent)
        assert(p != this && "SceneObject::SetParent: an object cannot become its own descendant");

    // Read before m_parent changes, since the getters go through the current parent.
    const Vec3 worldPos = GetPosition();
    const Quat worldRot = GetRotation();
    const Vec3 worldScale = GetLossyScale();

    // Holds a reference while the node is in neither list; erasing the old entry could otherwise
    // free it.
    std::shared_ptr<SceneObject> self = shared_from_this();
    auto& oldList = m_parent ? m_parent->m_children : m_scene->m_roots;
    oldList.erase(std::remove(oldList.begin(), oldList.end(), self), oldList.end());
    m_parent = a_parent;
    (a_parent ? a_parent->m_children : m_scene->m_roots).push_back(self);
    m_scene->ActivityChanged();

    if (a_keepWorld)
    {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // The setters above already work against the new parent, and scale is divided per axis:
        // world scale 6 under a parent of scale 2 gives local 3.
        const Vec3 parentScale = m_parent ? m_parent->GetLossyScale() : Vec3(1, 1, 1);
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        m_localScale = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                        div(worldScale.z, parentScale.z)};
    }
}

SceneObject* SceneObject::GetChild(size_t a_index) const
{
    return a_index < m_children.size() ? m_children[a_index].get() : nullptr;
}

SceneObject* SceneObject::FindChild(const std::string& a_name) const
{
    for (auto& c : m_children)
        if (!c->m_destroyed && c->m_name == a_name) return c.get();
    return nullptr;
}

SceneObject* SceneObject::FindDescendant(const std::string& a_name) const
{
    // Searches a child's whole subtree before its next sibling. A destroyed child is skipped with
    // everything below it, while inactive ones are still found.
    for (auto& c : m_children)
    {
        if (c->m_destroyed) continue;
        if (c->m_name == a_name) return c.get();
        if (SceneObject* d = c->FindDescendant(a_name)) return d;
    }
    return nullptr;
}

void SceneObject::Attach(std::shared_ptr<Component> a_component)
{
    assert(a_component && !a_component->m_object && "SceneObject::Attach: component already attached");
    // Set before Register, so the component already knows its owner when the scene receives it.
    a_component->m_object = this;
    m_components.push_back(a_component);
    m_scene->Register(a_component);
}

void SceneObject::RemoveComponent(Component* a_component)
{
    if (a_component && a_component->m_object == this) m_scene->DestroyComponentNow(*a_component);
}

bool SceneObject::SendMessage(const std::string& a_name, const std::string& a_arg, bool a_requireReceiver)
{
    bool received = false;
    const auto components = m_components; // a receiver may add or remove components
    // The copy also keeps the components alive during the loop. One destroyed by an earlier
    // receiver is skipped, one added meanwhile misses this message, and a receiver that takes it
    // does not stop the rest.
    for (auto& c : components)
        if (!c->m_destroyed && c->OnMessage(a_name, a_arg)) received = true;
    if (!received && a_requireReceiver) Log::Error("SendMessage " + a_name + " has no receiver on " + m_name);
    return received;
}
