/*
 * Animates a number from its age: Update adds frame time, and Show derives position, scale and
 * fade from that age and the values captured in Start. A hit added later changes the text but does
 * not restart the age. The object destroys itself when its lifetime is up.
 */
#include "presentation/DamagePop.h"

#include <algorithm>
#include <cmath>

#include "platform/CopyMap.h"
#include "platform/NumberFormat.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"

void DamagePop::RemapReferences(const CopyMap& a_map)
{
    a_map.Remap(m_label);
    a_map.Remap(m_shadow);
}

void DamagePop::SetDamage(float a_damage)
{
    m_damage = a_damage;
    // m_damage keeps the unrounded value, so joined hits lose no fractions: 1.4 and 1.4 show as 3,
    // not 2.
    m_text = NumberFormat::Int(std::max(1, static_cast<int>(std::lround(a_damage))));
    for (TextLabel* label : {m_label.Get(), m_shadow.Get()})
        if (label) label->m_text = m_text;
}

void DamagePop::Start()
{
    m_start = GetObject().GetPosition();
    m_scale = GetObject().GetLocalScale();
    // The shadow's own alpha is the ceiling for its fade, so it has to be read before Show first
    // scales it.
    if (TextLabel* shadow = m_shadow.Get()) m_shadowAlpha = shadow->m_color.a;
    for (TextLabel* label : {m_label.Get(), m_shadow.Get()})
        if (label) label->m_text = m_text;
    Show();
}

void DamagePop::Update()
{
    m_age += GetScene().GetTime().deltaTime;
    if (m_age >= m_lifetime)
    {
        GetScene().Destroy(&GetObject());
        return;
    }
    Show();
}

void DamagePop::Show()
{
    // A lifetime of zero counts as finished, which avoids the division.
    const float p = m_lifetime > 0 ? std::clamp(m_age / m_lifetime, 0.0f, 1.0f) : 1.0f;
    // Fast at first, then slowing: halfway through its life the number has made 0.75 of the rise.
    const float rise = 1 - (1 - p) * (1 - p);
    GetObject().SetPosition(m_start + Vec3(0, m_rise * rise, 0));
    // Large for the first fifth of its life, then its own size.
    const float grow = 1 + (m_popScale - 1) * std::max(0.0f, 1 - p * 5);
    GetObject().SetLocalScale(m_scale * grow);
    // Full strength for the first half, then fading out.
    const float alpha = p < 0.5f ? 1.0f : 1 - (p - 0.5f) * 2;
    if (TextLabel* label = m_label.Get())
    {
        label->m_color = m_color;
        label->m_color.a = m_color.a * alpha;
    }
    if (TextLabel* shadow = m_shadow.Get()) shadow->m_color.a = m_shadowAlpha * alpha;
}
