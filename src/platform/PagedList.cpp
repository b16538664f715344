#include "platform/PagedList.h"

#include <algorithm>
#include <cmath>

#include "platform/BoxCollider.h"
#include "platform/ClipArea.h"
#include "platform/SceneObject.h"

namespace
{
// World top and bottom of a row's collider; false for a row without one.
bool RowSpan(const SceneObject& a_row, float& a_top, float& a_bottom)
{
    const BoxCollider* box = a_row.GetComponent<BoxCollider>();
    if (!box || !a_row.IsActiveSelf()) return false;
    const float centre = a_row.TransformPoint(box->m_center).y;
    const float half = box->m_size.y * 0.5f * std::fabs(a_row.GetLossyScale().y);
    a_top = centre + half;
    a_bottom = centre - half;
    return true;
}

// The room's world top and bottom: the ClipArea on the list's object.
bool Room(const SceneObject& a_list, float& a_top, float& a_bottom)
{
    const ClipArea* clip = a_list.GetComponent<ClipArea>();
    if (!clip) return false;
    const float centre = a_list.GetPosition().y;
    const float half = clip->m_size.y * 0.5f * std::fabs(a_list.GetLossyScale().y);
    a_top = centre + half;
    a_bottom = centre - half;
    return true;
}

constexpr float c_slack = 1e-3f;
} // namespace

void PagedList::Start()
{
    Apply();
}

void PagedList::LateUpdate()
{
    // Rows come and go with the list's rebuilds: keep the page in range and the taps in step.
    // Measuring every row is costly, so only when the rows, the room or the page changed.
    if (Signature() == m_applied) return;
    m_page = std::min(m_page, GetPageCount() - 1);
    Apply();
}

std::vector<float> PagedList::Signature() const
{
    // Local values only (no transforms): where the room stands follows from its chain of parents.
    std::vector<float> out{static_cast<float>(m_page)};
    for (const SceneObject* o = &GetObject(); o; o = o->GetParent())
    {
        out.push_back(o->GetLocalPosition().y);
        out.push_back(o->GetLocalScale().y);
    }
    if (const ClipArea* clip = GetObject().GetComponent<ClipArea>()) out.push_back(clip->m_size.y);
    const SceneObject* content = m_content.Get();
    if (content)
    {
        out.push_back(content->GetLocalPosition().y);
        for (size_t i = 0; i < content->GetChildCount(); ++i)
        {
            const SceneObject* row = content->GetChild(i);
            const BoxCollider* box = row->GetComponent<BoxCollider>();
            out.push_back(row->IsActiveSelf() ? 1.0f : 0.0f);
            out.push_back(box && box->IsEnabled() ? 1.0f : 0.0f);
            out.push_back(row->GetLocalPosition().y);
            out.push_back(row->GetLocalScale().y);
        }
    }
    for (const SceneObject* button : {m_prevButton.Get(), m_nextButton.Get()})
        out.push_back(button && button->IsActiveSelf() ? 1.0f : 0.0f);
    return out;
}

float PagedList::PageStep() const
{
    float top = 0, bottom = 0;
    if (!Room(GetObject(), top, bottom) || m_rowPitch <= 0) return 0;
    const float rows = std::max(1.0f, std::floor((top - bottom) / m_rowPitch + c_slack));
    return rows * m_rowPitch;
}

int PagedList::GetPageCount() const
{
    const SceneObject* content = m_content.Get();
    float top = 0, bottom = 0;
    const float step = PageStep();
    if (!content || step <= 0 || !Room(GetObject(), top, bottom)) return 1;
    // Measured on page 0: how far the lowest row reaches below the room.
    const float shift = static_cast<float>(m_page) * step;
    float lowest = bottom;
    for (size_t i = 0; i < content->GetChildCount(); ++i)
    {
        float rowTop = 0, rowBottom = 0;
        if (RowSpan(*content->GetChild(i), rowTop, rowBottom)) lowest = std::min(lowest, rowBottom - shift);
    }
    return 1 + static_cast<int>(std::ceil((bottom - lowest) / step - c_slack));
}

void PagedList::NextPage()
{
    m_page = std::min(m_page + 1, GetPageCount() - 1);
    Apply();
}

void PagedList::PreviousPage()
{
    m_page = std::max(m_page - 1, 0);
    Apply();
}

bool PagedList::Show(const SceneObject& a_row)
{
    const int page = PageOf(a_row);
    if (page < 0) return false;
    m_page = page;
    Apply();
    return true;
}

int PagedList::PageOf(const SceneObject& a_row) const
{
    SceneObject* content = m_content.Get();
    if (!content || a_row.GetParent() != content) return -1;
    float top = 0, bottom = 0, rowTop = 0, rowBottom = 0;
    const float step = PageStep();
    if (step <= 0 || !Room(GetObject(), top, bottom) || !RowSpan(a_row, rowTop, rowBottom)) return -1;
    const float onFirstPage = rowBottom - static_cast<float>(m_page) * step; // where it is on page 0
    const int page = std::max(0, static_cast<int>(std::ceil((bottom - onFirstPage) / step - c_slack)));
    return std::min(page, GetPageCount() - 1);
}

void PagedList::Apply()
{
    SceneObject* content = m_content.Get();
    if (!content) return;
    const float step = PageStep();
    float top = 0, bottom = 0;
    const bool room = Room(GetObject(), top, bottom);
    // Only whole rows show: what is left of the room under them stays empty.
    if (ClipArea* clip = GetObject().GetComponent<ClipArea>())
        clip->m_trimBottom = room && step > 0 ? std::max(0.0f, (top - bottom) - step) : 0;
    if (room)
    {
        // The content hangs from the room's top, which may move with the screen's shape.
        Vec3 pos = content->GetPosition();
        pos.y = top - m_topInset + static_cast<float>(m_page) * step;
        content->SetPosition(pos);
    }

    for (size_t i = 0; i < content->GetChildCount(); ++i)
    {
        SceneObject* row = content->GetChild(i);
        float rowTop = 0, rowBottom = 0;
        if (!room || !RowSpan(*row, rowTop, rowBottom)) continue;
        row->GetComponent<BoxCollider>()->SetEnabled(rowTop <= top + c_slack &&
                                                     rowBottom >= bottom - c_slack);
    }
    const int pages = GetPageCount();
    if (SceneObject* prev = m_prevButton.Get()) prev->SetActive(m_page > 0);
    if (SceneObject* next = m_nextButton.Get()) next->SetActive(m_page < pages - 1);
    m_applied = Signature();
}
