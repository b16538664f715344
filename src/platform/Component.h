// Behaviour attached to a scene object. The scene calls the lifecycle below; the order is fixed:
//
//   Per frame (Scene::Tick):
//     1. commit      — objects, components and activity changes made since the last commit join the
//                      walk; every component whose active-and-enabled state changed gets OnEnable or
//                      OnDisable; then each newly active component that has not started gets Start
//                      (the creation step). A new component therefore sees OnEnable, then Start,
//                      and both run before its first Update, after whoever copied or added it has
//                      finished setting it up. Starts that create more objects are committed in the
//                      same step.
//        pointer     — when the primary button went down this frame, OnPointerDown on the components
//                      of the object the pointer ray hits first.
//     2. FixedUpdate — zero or more fixed steps of 0.02 s of engine time, as the frame's time asks.
//     3. Invoke      — methods called by name after a delay whose time has come (OnMessage).
//     4. Update      — the frame update, in order of creation.
//     5. LateUpdate  — after every Update of the frame.
//     6. end of frame — objects destroyed with Scene::Destroy go (OnDisable if enabled, then
//                      OnDestroy for started components), then OnEnable/OnDisable for activity changes.
//
//   Scene::DestroyImmediate and SceneObject::RemoveComponent act at once: OnDisable (if enabled),
//   OnDestroy (if started); the thing reads as gone from that moment.
//   A component turned off during a walk gets no further callbacks in that walk; its OnDisable
//   arrives at the next commit point.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

class SceneObject;
class Scene;
class CopyMap;

class Component : public std::enable_shared_from_this<Component>
{
public:
    Component() = default;
    // A copy takes the editor-set values only; it is unattached and not started.
    Component(const Component& a_other)
        : std::enable_shared_from_this<Component>(), m_enabled(a_other.m_enabled)
    {
    }
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    // The pointer was pressed on this object's collider in this frame.
    virtual void OnPointerDown() {}
    // A named message (SendMessage, Invoke); true when this component received it.
    virtual bool OnMessage(const std::string& a_name, const std::string& a_arg)
    {
        (void)a_name;
        (void)a_arg;
        return false;
    }

    // A fresh copy with the same editor-set values (see ComponentT).
    virtual std::shared_ptr<Component> Clone() const = 0;

    // Which of the walked callbacks this kind overrides: the scene walks only those (most components
    // of a scene draw or collide and have no frame update at all).
    enum Callback : unsigned
    {
        eCallsUpdate = 1,
        eCallsLateUpdate = 2,
        eCallsFixedUpdate = 4,
        eCallsActivity = 8, // OnEnable or OnDisable
        eCallsAll = 15,
    };
    // A kind derived from another concrete component overrides Clone and this (with CallbacksOf
    // itself), or the callbacks it adds are never walked.
    virtual unsigned GetCallbacks() const { return eCallsAll; }
    // The callbacks kind T declares, it or a base between it and Component: one T does not
    // declare names Component's own.
    template <class T> static constexpr unsigned CallbacksOf()
    {
        using Plain = void (Component::*)();
        unsigned mask = 0;
        if (!std::is_same_v<decltype(&T::Update), Plain>) mask |= eCallsUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), Plain>) mask |= eCallsLateUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) mask |= eCallsFixedUpdate;
        if (!std::is_same_v<decltype(&T::OnEnable), Plain> || !std::is_same_v<decltype(&T::OnDisable), Plain>)
            mask |= eCallsActivity;
        return mask;
    }
    // After a template copy: point references into the template at the copy's own parts.
    virtual void RemapReferences(const CopyMap& a_map) { (void)a_map; }

    SceneObject& GetObject() const;
    Scene& GetScene() const;
    bool HasObject() const { return m_object != nullptr; }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool a_enabled);
    bool IsActiveAndEnabled() const;
    bool IsStarted() const { return m_started; }
    bool IsDestroyed() const { return m_destroyed; }

    // Calls OnMessage(a_method, "") after a_delay seconds of engine time, unless this component is gone.
    void Invoke(const std::string& a_method, float a_delay);

private:
    friend class Scene;
    friend class SceneObject;

    SceneObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_started = false;
    bool m_destroyed = false;
    bool m_notifiedEnabled = false;   // the last OnEnable/OnDisable sent
    unsigned m_callbacks = eCallsAll; // GetCallbacks(), asked once when the component joins a scene
};

// Base for concrete components: gives them Clone() through their copy constructor.
template <class T> class ComponentT : public Component
{
public:
    std::shared_ptr<Component> Clone() const override
    {
        return std::make_shared<T>(static_cast<const T&>(*this));
    }

    unsigned GetCallbacks() const override { return CallbacksOf<T>(); }
};

// dynamic_cast<T*>(a_component), with the answer remembered for each kind of component: the
// scene's lookups ask it of every component they pass, and a dynamic_cast that fails compares type
// names character by character. Kinds derive from Component alone, so a kind that is a T is
// reached with a static_cast. Scene things live on one thread; each thread keeps its own answers.
template <class T> T* ComponentCast(Component* a_component)
{
    static_assert(std::is_base_of_v<Component, T>);
    if (!a_component) return nullptr;
    thread_local std::unordered_map<const std::type_info*, bool> isT;
    thread_local const std::type_info* lastKind = nullptr; // walks meet runs of one kind
    thread_local bool lastIsT = false;
    const std::type_info* kind = &typeid(*a_component);
    if (kind != lastKind)
    {
        auto it = isT.find(kind);
        if (it == isT.end()) it = isT.emplace(kind, dynamic_cast<T*>(a_component) != nullptr).first;
        lastKind = kind;
        lastIsT = it->second;
    }
    return lastIsT ? static_cast<T*>(a_component) : nullptr;
}
