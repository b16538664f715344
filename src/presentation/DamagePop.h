// A number that pops up over a fighter who was hit, rises a little and fades within half a second.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class TextLabel;

class DamagePop : public ComponentT<DamagePop>
{
public:
    // Editor-set on the template.
    float m_lifetime = 0.45f; // seconds of frame time
    float m_rise = 0.45f;     // world units over its life
    float m_popScale = 1.4f;  // it starts this much larger and settles at once
    Handle<TextLabel> m_label;
    Handle<TextLabel> m_shadow; // a dark copy behind, for grass and sky alike
    // Set by the caller before the creation step.
    std::string m_text;
    Color m_color;

    void Start() override;
    void Update() override;
    void RemapReferences(const CopyMap& a_map) override;
    float GetAge() const { return m_age; }
    // Shows a_damage health points, in whole points (a graze below one shows as 1).
    void SetDamage(float a_damage);
    // Another hit on the same fighter joins the number on show.
    void AddDamage(float a_damage) { SetDamage(m_damage + a_damage); }

private:
    void Show();

    float m_age = 0;
    float m_damage = 0;
    Vec3 m_start;
    Vec3 m_scale{1, 1, 1};
    float m_shadowAlpha = 1;
};
