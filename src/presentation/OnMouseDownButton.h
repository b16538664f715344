// Forwards a press on its object as the message "OnMouseDownButton" (argument: this object's name)
// to another object.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

class SceneObject;

class OnMouseDownButton : public ComponentT<OnMouseDownButton>
{
public:
    Handle<SceneObject> m_callback; // editor-set; none sends nothing

    void OnPointerDown() override;
};
