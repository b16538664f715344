#include "platform/InputState.h"

void InputState::BeginFrame(const PointerSample& a_sample, int a_screenWidth, int a_screenHeight)
{
    m_before = m_now;
    m_now = a_sample;
    m_width = a_screenWidth;
    m_height = a_screenHeight;
}
