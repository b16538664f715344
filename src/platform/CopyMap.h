// What a template copy maps to what: lets a copied component point its references at the copy's
// own objects and components instead of the template's.
#pragma once

#include <type_traits>
#include <unordered_map>

#include "platform/Handle.h"
#include "platform/SceneObject.h"

class CopyMap
{
public:
    void Add(const SceneObject* a_source, SceneObject* a_copy) { m_objects[a_source] = a_copy; }
    // The copy of a_source, or nullptr when a_source is outside the copied tree.
    SceneObject* Find(const SceneObject* a_source) const
    {
        auto it = m_objects.find(a_source);
        return it == m_objects.end() ? nullptr : it->second;
    }

    // Points a handle into the copied tree at its counterpart in the copy; others stay as they are.
    void Remap(Handle<SceneObject>& a_handle) const
    {
        if (SceneObject* copy = Find(a_handle.Get())) a_handle = copy->GetHandle();
    }
    template <class T> void Remap(Handle<T>& a_handle) const
    {
        static_assert(std::is_base_of_v<Component, T>, "Remap works on objects and components");
        T* source = a_handle.Get();
        if (!source) return;
        SceneObject* copy = Find(&source->GetObject());
        if (!copy) return;
        // Components are copied in order, so the n-th component of the kind is the counterpart.
        const auto& from = source->GetObject().GetComponents();
        int nth = 0;
        for (const auto& c : from)
        {
            if (c.get() == source) break;
            if (dynamic_cast<T*>(c.get())) ++nth;
        }
        for (const auto& c : copy->GetComponents())
            if (auto t = std::dynamic_pointer_cast<T>(c); t && nth-- == 0)
            {
                a_handle = Handle<T>(t);
                return;
            }
    }
    template <class T> void Remap(std::vector<Handle<T>>& a_handles) const
    {
        for (auto& h : a_handles) Remap(h);
    }

private:
    std::unordered_map<const SceneObject*, SceneObject*> m_objects;
};
