#include "scene/LinkLineFit.h"

#include "platform/BoxCollider.h"
#include "platform/SceneObject.h"
#include "platform/TextLabel.h"
#include "platform/TextLayout.h"
#include "platform/Utf8.h"

namespace
{
constexpr float c_narrow = 0.5f; // a Latin or Cyrillic letter, in line heights (on average)
constexpr float c_wide = 1.0f;   // a Chinese character
constexpr float c_margin = 0.5f; // line heights added around each link

void Place(SceneObject* a_area, float a_from, float a_to, float a_y, float a_height)
{
    if (!a_area) return;
    const Vec3 p = a_area->GetLocalPosition();
    a_area->SetLocalPosition({(a_from + a_to) / 2, a_y, p.z});
    if (BoxCollider* box = a_area->GetComponent<BoxCollider>())
        box->m_size = {a_to - a_from, a_height, box->m_size.z};
}
} // namespace

float LinkLineFit::EstimateWidth(const std::string& a_text)
{
    float width = 0;
    for (char32_t c : Utf8::Decode(a_text))
        width += TextLayout::IsBreakAnywhere(c) ? c_wide : c_narrow; // the CJK scripts
    return width;
}

void LinkLineFit::LateUpdate()
{
    const TextLabel* line = m_line.Get();
    if (!line || line->m_text == m_fitted) return;
    m_fitted = line->m_text;

    // The links are parted by the widest run of spaces; without one the halves meet in the middle.
    size_t gapAt = std::string::npos, gapLength = 0;
    for (size_t i = 0; i < m_fitted.size();)
    {
        size_t j = i;
        while (j < m_fitted.size() && m_fitted[j] == ' ')
            ++j;
        if (j - i > gapLength && i > 0 && j < m_fitted.size()) gapAt = i, gapLength = j - i;
        i = j > i ? j : i + 1;
    }
    const float font = line->m_fontSize;
    const float y = line->GetObject().GetLocalPosition().y;
    const float lineX = line->GetObject().GetLocalPosition().x;
    const float total = EstimateWidth(m_fitted) * font;
    float split = 0;
    if (gapAt != std::string::npos)
    {
        const float before = EstimateWidth(m_fitted.substr(0, gapAt)) * font;
        const float gap = EstimateWidth(m_fitted.substr(gapAt, gapLength)) * font;
        split = -total / 2 + before + gap / 2;
    }
    const float reach = total / 2 + c_margin * font;
    Place(m_left.Get(), lineX - reach, lineX + split, y, m_height);
    Place(m_right.Get(), lineX + split, lineX + reach, y, m_height);
}
