#include "presentation/ChangeRenderQueue.h"

#include <vector>

#include "platform/SceneObject.h"
#include "platform/SpriteView.h"

void ChangeRenderQueue::Start()
{
    // Each sprite view holds its own material copy, so the change never leaks to other objects.
    std::vector<SpriteView*> views;
    if (m_withChildren)
        GetObject().GetComponentsInChildren<SpriteView>(views, true);
    else if (SpriteView* own = GetObject().GetComponent<SpriteView>())
        views.push_back(own);
    for (SpriteView* v : views)
        v->m_drawQueue += m_queueChange;
}
