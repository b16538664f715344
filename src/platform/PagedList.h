// A list longer than its room: the rows (children of m_content) show one page at a time inside the
// ClipArea on this object, from the top. Rows not wholly on the page take no taps (their colliders
// are off), so a tap always lands on a row the player sees. A page is as many whole rows as fit,
// which grows with the room on a tall phone.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

class SceneObject;

class PagedList : public ComponentT<PagedList>
{
public:
    // Editor-set.
    Handle<SceneObject> m_content;    // the rows' parent, a child of this object
    float m_rowPitch = 1;             // world units from one row (or line of cells) to the next
    float m_topInset = 0;             // world units from the room's top down to the content's origin
    Handle<SceneObject> m_prevButton; // shown only while there is a page before or after
    Handle<SceneObject> m_nextButton;

    void Start() override;
    void LateUpdate() override;

    void NextPage();
    void PreviousPage();
    // Turns to the page that shows a_row; false when a_row is not one of this list's rows.
    bool Show(const SceneObject& a_row);
    // The page that shows a_row, -1 when a_row is not one of this list's rows.
    int PageOf(const SceneObject& a_row) const;
    int GetPage() const { return m_page; }
    int GetPageCount() const;

private:
    // World units the content moves per page: the whole rows the room holds.
    float PageStep() const;
    // Places the content for the page and lets only the rows wholly on it take taps.
    void Apply();

    // What the last Apply saw, so that a frame in which nothing moved costs no measuring.
    std::vector<float> Signature() const;

    int m_page = 0;
    std::vector<float> m_applied;
};
