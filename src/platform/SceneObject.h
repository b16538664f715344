// A node of the scene: name, layer, active flag, transform, parent, ordered children, components.
// Objects are made and destroyed through the Scene; keep a Handle<SceneObject> across frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class Scene;

class SceneObject : public std::enable_shared_from_this<SceneObject>
{
public:
    SceneObject(Scene& a_scene, std::string a_name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string a_name) { m_name = std::move(a_name); }
    int GetLayer() const { return m_layer; }
    void SetLayer(int a_layer) { m_layer = a_layer; }
    Scene& GetScene() const { return *m_scene; }
    Handle<SceneObject> GetHandle() { return Handle<SceneObject>(shared_from_this()); }

    // Own flag, and whether this object and every ancestor are active. The second is asked for
    // every component several times a frame, so it is remembered until something's activity,
    // parent or life changes anywhere in the scene.
    bool IsActiveSelf() const { return m_activeSelf; }
    bool IsActiveInHierarchy() const;
    void SetActive(bool a_active);

    bool IsDestroyed() const { return m_destroyed; }
    bool IsPendingDestroy() const { return m_pendingDestroy; }

    // Transform. Local values are relative to the parent; world values to the scene.
    const Vec3& GetLocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vec3& a_pos) { m_localPosition = a_pos; }
    const Quat& GetLocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quat& a_rot) { m_localRotation = a_rot; }
    Vec3 GetLocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& a_deg) { m_localRotation = Quat::Euler(a_deg); }
    const Vec3& GetLocalScale() const { return m_localScale; }
    void SetLocalScale(const Vec3& a_scale) { m_localScale = a_scale; }

    Vec3 GetPosition() const;
    void SetPosition(const Vec3& a_world);
    Quat GetRotation() const;
    void SetRotation(const Quat& a_world);
    // Product of the scales up the chain (exact for unrotated parents).
    Vec3 GetLossyScale() const;
    Vec3 TransformPoint(const Vec3& a_local) const;
    Vec3 InverseTransformPoint(const Vec3& a_world) const;
    // InverseTransformPoint of both points of a ray cast, to the same bits; the chain above is
    // worked out once per cast (a_cast) for every collider under it.
    void CastToLocal(unsigned long long a_cast, const Vec3& a_world0, const Vec3& a_world1, Vec3& a_local0,
                     Vec3& a_local1) const;

    SceneObject* GetParent() const { return m_parent; }
    // Re-parents (nullptr: to the root). With a_keepWorld the world position, rotation and scale stay.
    void SetParent(SceneObject* a_parent, bool a_keepWorld = true);
    size_t GetChildCount() const { return m_children.size(); }
    SceneObject* GetChild(size_t a_index) const;
    // The first direct child with this name.
    SceneObject* FindChild(const std::string& a_name) const;
    // The first descendant (depth-first pre-order) with this name.
    SceneObject* FindDescendant(const std::string& a_name) const;

    // Components. New ones join the scene's walk at the next commit point.
    template <class T, class... Args> T* AddComponent(Args&&... a_args)
    {
        auto c = std::make_shared<T>(std::forward<Args>(a_args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    void Attach(std::shared_ptr<Component> a_component);
    // Removes and destroys the component at once (OnDisable, OnDestroy); it never runs again.
    void RemoveComponent(Component* a_component);

    template <class T> T* GetComponent() const
    {
        for (auto& c : m_components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->m_destroyed) return t;
        return nullptr;
    }
    template <class T> Handle<T> GetComponentHandle() const
    {
        for (auto& c : m_components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->m_destroyed)
                return Handle<T>(std::shared_ptr<T>(c, t));
        return {};
    }
    // The first component of the kind on this object or a descendant, depth-first pre-order from
    // the object itself; inactive objects are skipped unless a_includeInactive.
    template <class T> T* GetComponentInChildren(bool a_includeInactive = false) const
    {
        if (!a_includeInactive && !IsActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& child : m_children)
            if (T* t = child->GetComponentInChildren<T>(a_includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& a_out, bool a_includeInactive = false) const
    {
        if (!a_includeInactive && !IsActiveInHierarchy()) return;
        for (auto& c : m_components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->m_destroyed) a_out.push_back(t);
        for (auto& child : m_children)
            child->GetComponentsInChildren<T>(a_out, a_includeInactive);
    }
    const std::vector<std::shared_ptr<Component>>& GetComponents() const { return m_components; }

    // Sends a named message to every component of this object. With a_requireReceiver a message
    // that no component takes is logged as an error. True when some component took it.
    bool SendMessage(const std::string& a_name, const std::string& a_arg = "",
                     bool a_requireReceiver = false);

private:
    friend class Scene;

    // From the parent's space (the world's for a root) into this object's.
    Vec3 FromParent(const Vec3& a_inParent) const;

    Scene* m_scene;
    std::string m_name;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_destroyed = false;
    bool m_pendingDestroy = false;
    Vec3 m_localPosition;
    Quat m_localRotation;
    Vec3 m_localScale{1, 1, 1};
    SceneObject* m_parent = nullptr;
    mutable unsigned m_activeGeneration = 0; // the scene's activity generation m_activeInHierarchy is of
    mutable bool m_activeInHierarchy = false;
    mutable unsigned long long m_cast = 0; // the ray cast m_castLocal is of
    mutable Vec3 m_castLocal[2];
    std::vector<std::shared_ptr<SceneObject>> m_children;
    std::vector<std::shared_ptr<Component>> m_components;
};
