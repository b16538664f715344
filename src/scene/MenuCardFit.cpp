#include "scene/MenuCardFit.h"

#include "platform/SceneObject.h"
#include "platform/SpriteView.h"

void MenuCardFit::LateUpdate()
{
    // Without its in-game block the main page loses that much from its top; it rises by half of
    // it, so that what is left stays centred where the full page was.
    float lift = 0;
    if (SceneObject* main = m_mainPage.Get())
    {
        const SceneObject* ingame = m_ingameButtons.Get();
        lift = ingame && !ingame->IsActiveSelf() ? m_ingameHeight / 2 : 0;
        const Vec3 p = main->GetLocalPosition();
        if (p.y != lift) main->SetLocalPosition({p.x, lift, p.z});
    }

    const SceneObject* full = m_fullHeightPage.Get();
    const bool footer = !full || !full->IsActiveSelf();
    for (Handle<SceneObject>& f : m_footer)
        if (SceneObject* o = f.Get(); o && o->IsActiveSelf() != footer) o->SetActive(footer);

    SceneObject* card = m_card.Get();
    SpriteView* view = card ? card->GetComponent<SpriteView>() : nullptr;
    if (!view) return;
    for (const Page& page : m_pages)
    {
        const SceneObject* root = page.root.Get();
        if (!root || !root->IsActiveSelf()) continue;
        const float shrink = root == m_mainPage.Get() ? lift : 0;
        const float top = page.top - shrink, bottom = page.bottom + shrink;
        const Vec3 p = card->GetLocalPosition();
        const float y = (top + bottom) / 2;
        if (p.y != y) card->SetLocalPosition({p.x, y, p.z});
        view->m_size.y = top - bottom;
        return;
    }
}
