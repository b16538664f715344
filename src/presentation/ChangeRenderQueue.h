// Moves its object's sprites (and, if asked, every descendant's) along the draw queue, once.
#pragma once

#include "platform/Component.h"

class ChangeRenderQueue : public ComponentT<ChangeRenderQueue>
{
public:
    // Editor-set.
    int m_queueChange = 1;
    bool m_withChildren = false; // inactive descendants too

    void Start() override;
};
