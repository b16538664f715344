// A button that shows a replay of the player's best run: on the end screen (once its OK shows)
// and on the statistics page, only while a best run is kept.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

class SceneObject;

class WatchBestRun : public ComponentT<WatchBestRun>
{
public:
    // Editor-set: the button, and the object it shows beside when m_withOther is set.
    Handle<SceneObject> m_button;
    Handle<SceneObject> m_showWith;
    bool m_withOther = false;

    void Update() override;
    void BtnWatchBestRun();
};
