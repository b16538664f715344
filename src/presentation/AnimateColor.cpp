/*
 * Advances a progress value with frame time and turns it into a colour blend on the sprite view
 * found in Start.
 */
#include "presentation/AnimateColor.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"

void AnimateColor::Start()
{
    m_spriteRen = GetObject().GetComponentHandle<SpriteView>();
    if (!m_spriteRen) Log::Warning("AnimateColor: no sprite view on " + GetObject().GetName());
}

void AnimateColor::Update()
{
    m_progress += GetScene().GetTime().deltaTime * m_speed;
    float p;
    if (m_progress > 2)
    {
        p = m_progress - 2;
        m_progress = 0;
    }
    else if (m_progress > 1)
        p = 2 - m_progress;
    else
        p = m_progress;
    SpriteView* view = m_spriteRen.Get();
    if (!view) return;
    // At p 0 and 1 the sine is 0 and gives m_fromColor; at 0.5 it is 1 and gives m_toColor.
    view->m_color = Color::Lerp(m_fromColor, m_toColor, MathF::Sin((1 - p) * MathF::c_pi));
}
