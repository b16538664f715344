#include "presentation/ChangeSortingLayer.h"

#include "platform/Log.h"
#include "platform/MeshText.h"
#include "platform/SceneObject.h"
#include "platform/SpriteView.h"

void ChangeSortingLayer::Start()
{
    SceneObject& self = GetObject();
    // A mesh text is drawn by a renderer of its own too.
    if (SpriteView* view = self.GetComponent<SpriteView>())
        view->m_sortingLayer = m_newLayer;
    else if (MeshText* text = self.GetComponent<MeshText>())
        text->m_sortingLayer = m_newLayer;
    else
        Log::Warning("ChangeSortingLayer: no renderer on " + self.GetName());
}
