#include "presentation/TextAnim.h"

#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/Utf8.h"
#include "presentation/AudioBox.h"

void TextAnim::Start()
{
    m_txt = GetObject().GetComponentHandle<TextLabel>();
    m_audioBox = GetScene().FindComponentHandle<AudioBox>();
}

void TextAnim::SetText(const std::string& a_text)
{
    m_text = a_text;
    if (!m_txt) m_txt = GetObject().GetComponentHandle<TextLabel>();
    if (TextLabel* label = m_txt.Get())
    {
        label->m_text = "";
        // The finished text's height from the first letter on: lines appear without the block moving.
        label->m_reservedText = a_text;
    }
    // The first letter shows in the next frame; an empty text stops the reveal.
    m_nextLetterTime = a_text.empty() ? 0 : GetScene().GetTime().time;
}

void TextAnim::Update()
{
    const double now = GetScene().GetTime().time;
    TextLabel* label = m_txt.Get();
    if (m_nextLetterTime == 0 || !(m_nextLetterTime < now) || !label) return;
    // Whole characters only: a letter never splits a UTF-8 sequence.
    const size_t shown = Utf8::Length(label->m_text);
    const size_t total = Utf8::Length(m_text);
    const size_t next = shown + 1 < total ? shown + 1 : total;
    label->m_text = Utf8::Prefix(m_text, next);
    if (AudioBox* box = m_audioBox.Get()) box->Play("click", 0.1f);
    m_nextLetterTime = next >= total ? 0 : now + 1.0 / m_lettersPerSecond;
}

void TextAnim::ShowAll()
{
    if (m_nextLetterTime == 0) return;
    m_nextLetterTime = 0;
    if (TextLabel* label = m_txt.Get()) label->m_text = m_text;
}

void TextAnim::ShowText(const std::string& a_text)
{
    m_text = a_text;
    m_nextLetterTime = 0;
    if (!m_txt) m_txt = GetObject().GetComponentHandle<TextLabel>();
    if (TextLabel* label = m_txt.Get())
    {
        label->m_text = a_text;
        label->m_reservedText = a_text;
    }
}
