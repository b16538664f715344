/*
 * Reaches the scene through the owning object and passes activity changes and delayed calls on to
 * it.
 */
#include "platform/Component.h"

#include <cassert>

#include "platform/Scene.h"
#include "platform/SceneObject.h"

SceneObject& Component::GetObject() const
{
    assert(m_object && "Component::GetObject: the component is not attached to an object");
    return *m_object;
}

Scene& Component::GetScene() const
{
    return GetObject().GetScene();
}

void Component::SetEnabled(bool a_enabled)
{
    if (a_enabled == m_enabled) return;
    m_enabled = a_enabled;
    // The flag is already set when the scene hears of it; an unattached component just keeps it.
    if (m_object) GetScene().ActivityChanged();
}

bool Component::IsActiveAndEnabled() const
{
    return m_enabled && !m_destroyed && m_object && m_object->IsActiveInHierarchy();
}

void Component::Invoke(const std::string& a_method, float a_delay)
{
    // Dropped when unattached.
    if (m_object) GetScene().AddInvoke(*this, a_method, a_delay);
}
