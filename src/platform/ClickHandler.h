// Binds a scene button to a handler: the handler runs when the pointer is pressed on the button.
#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"

class ClickHandler : public ComponentT<ClickHandler>
{
public:
    std::string m_handlerName; // for logs and the automation's list of buttons
    std::function<void()> m_onClick;

    void OnPointerDown() override
    {
        if (m_onClick) m_onClick();
    }
};
