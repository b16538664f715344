/*
 * Polls the clicked button in each late update and opens the address only when the click changes
 * to this object.
 */
#include "presentation/Weblink.h"

#include "platform/AppServices.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "presentation/GUI3dMaster.h"

void Weblink::Start()
{
    m_guimaster = GetScene().FindComponentHandle<GUI3dMaster>();
}

void Weblink::LateUpdate()
{
    const GUI3dMaster* master = m_guimaster.Get();
    if (!master || m_url.empty()) return;
    SceneObject* clicked = master->GetClickedButton();
    // A release passes as a change too, from this object to null, which clears the memory so the
    // next press opens again.
    if (m_lastClickedBtn == clicked) return;

    if (clicked == &GetObject())
    {
        AppServices& app = GetScene().App();
        app.OpenURL(m_url);
        if (app.IsEditor()) Log::Info("Weblink: opening " + m_url);
    }
    m_lastClickedBtn = clicked ? clicked->GetHandle() : Handle<SceneObject>();
}
