// Keeps the menu's card around what the shown page holds: a page states the top and bottom of its
// content, and the main page rises by one block when the in-game buttons at its top are hidden, so
// that no page sits in a half-empty card.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

class SceneObject;

class MenuCardFit : public ComponentT<MenuCardFit>
{
public:
    struct Page
    {
        Handle<SceneObject> root;
        float top;    // y of the card's top edge, in the menu's own coordinates
        float bottom; // and of its bottom edge
    };

    Handle<SceneObject> m_card; // a sprite view whose size and place follow the shown page
    std::vector<Page> m_pages;  // the first shown page wins
    Handle<SceneObject> m_mainPage;
    Handle<SceneObject> m_ingameButtons; // part of the main page; while hidden the page moves up
    float m_ingameHeight = 0;            // the height the in-game buttons take
    // A page that needs the screen's whole height (the privacy notice): the footer gives way to it.
    Handle<SceneObject> m_fullHeightPage;
    std::vector<Handle<SceneObject>> m_footer;

    void LateUpdate() override;
};
