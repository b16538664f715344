/*
 * Keeps the previous and current pointer samples, so BeginFrame must run once per frame for
 * presses to show.
 */
#include "platform/InputState.h"

#include <algorithm>

void InputState::BeginFrame(const PointerSample& a_sample, int a_screenWidth, int a_screenHeight)
{
    m_before = m_now;
    m_now = a_sample;
    m_width = a_screenWidth;
    m_height = a_screenHeight;
}

bool InputState::GetKeyDown(Key a_key) const
{
    return std::find(m_keys.begin(), m_keys.end(), a_key) != m_keys.end();
}
