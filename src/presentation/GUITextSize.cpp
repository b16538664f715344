/*
 * Keeps one chosen percentage in m_percent and carries it to the main camera's text scale and to
 * the colours of the choice buttons. Start takes the stored value and OnTextSizeChange a new one;
 * both check it against c_percents before Apply uses it. Update separately rewrites the caption
 * when the language changes.
 */
#include "presentation/GUITextSize.h"

#include <algorithm>

#include "localisation/LNG.h"
#include "localisation/LanguageTable.h"
#include "platform/Camera.h"
#include "platform/CopyMap.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "platform/Utf8.h"

namespace
{
constexpr LanguageText c_captionText{"TEXT_SIZE", "Text Size", "Textgröße", "Размер текста", "文字大小"};

bool Offered(int a_percent)
{
    return std::find(GUITextSize::c_percents.begin(), GUITextSize::c_percents.end(), a_percent) !=
           GUITextSize::c_percents.end();
}
} // namespace

std::string GUITextSize::CaptionIn(const std::string& a_language)
{
    const LanguageName* name = LanguageTable::FindLanguageName(Utf8::ToLowerAscii(a_language));
    // An unknown language and a language without a text both fall back to English.
    const char* text = name ? c_captionText.In(name->language) : nullptr;
    return text ? text : c_captionText.en;
}

void GUITextSize::Start()
{
    const int stored = Prefs::GetInt(c_prefKey, c_percents[0]);
    // A refused value leaves m_percent at its initial 100. The stored number stays as it is until
    // the player makes a choice.
    if (Offered(stored))
        m_percent = stored;
    else
        Log::Warning("GUITextSize: stored text size " + std::to_string(stored) +
                     " % is not offered; using 100 %");
    Apply();
}

void GUITextSize::Update()
{
    // m_captionLanguage starts out empty, so the first Update that sees a language set also writes
    // the caption.
    if (m_captionLanguage == LNG::GetLanguage()) return;
    m_captionLanguage = LNG::GetLanguage();
    if (TextLabel* caption = m_caption.Get()) caption->m_text = CaptionIn(m_captionLanguage);
}

void GUITextSize::OnTextSizeChange(int a_percent)
{
    if (!Offered(a_percent)) return;
    m_percent = a_percent;
    // Applied before storing, so the choice holds for this session even if the store fails.
    Apply();
    if (!Prefs::SetInt(c_prefKey, a_percent)) Log::Warning("GUITextSize: the text size could not be stored");
}

void GUITextSize::Apply()
{
    // 125 gives a scale of 1.25.
    if (Camera* camera = GetScene().GetMainCamera())
        camera->m_textScale = static_cast<float>(m_percent) / 100.0f;
    // Faces pair with c_percents by index; the shorter of the two lists ends the loop.
    for (size_t i = 0; i < m_faces.size() && i < c_percents.size(); ++i)
        if (SpriteView* face = m_faces[i].Get())
            face->m_color = c_percents[i] == m_percent ? m_chosenFace : m_otherFace;
}

void GUITextSize::RemapReferences(const CopyMap& a_map)
{
    a_map.Remap(m_caption);
    for (Handle<SpriteView>& face : m_faces)
        a_map.Remap(face);
}
