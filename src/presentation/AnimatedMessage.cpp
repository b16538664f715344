/*
 * Writes the message into a child label, then drives the object's scale and removal from one
 * elapsed-time counter.
 */
#include "presentation/AnimatedMessage.h"

#include "platform/Scene.h"
#include "platform/TextLabel.h"

void AnimatedMessage::Start()
{
    if (TextLabel* label = GetObject().GetComponentInChildren<TextLabel>(true)) label->m_text = m_message;
    GetObject().SetLocalScale({0, 0, 0});
}

void AnimatedMessage::Update()
{
    // With both durations at 1, it grows until 1 s and is destroyed once past 2 s.
    if (m_progress < m_animDuration)
    {
        const float s = m_progress / m_animDuration * m_targetScale;
        GetObject().SetLocalScale({s, s, s});
    }
    else if (m_progress > m_animDuration + m_idleDuration)
        GetScene().Destroy(&GetObject());
    m_progress += GetScene().GetTime().deltaTime;
}
