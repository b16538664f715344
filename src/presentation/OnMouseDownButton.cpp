#include "presentation/OnMouseDownButton.h"

#include "platform/SceneObject.h"

void OnMouseDownButton::OnPointerDown()
{
    // Nothing in the game receives it, so no receiver is required.
    if (SceneObject* target = m_callback.Get())
        target->SendMessage("OnMouseDownButton", GetObject().GetName(), false);
}
