#include "scene/SettingsPage.h"

#include <string>

#include "localisation/LNGText.h"
#include "platform/ClickHandler.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "presentation/GUISettings.h"
#include "presentation/GUITextSize.h"
#include "scene/MenuScreen.h"
#include "scene/SceneParts.h"
#include "scene/TransferPanel.h"

namespace
{
// The language buttons: the object name the automation taps, the code handed to GUISettings and
// the language's own name, which reads the same in every language.
struct LanguageButton
{
    const char* name;
    const char* code;
    const char* label;
};

constexpr LanguageButton c_languages[] = {
    {"OnLngChange_en", "en", "English"},
    {"OnLngChange_de", "de", "Deutsch"},
    {"OnLngChange_ru", "ru", "Русский"},
    {"OnLngChange_zh", "zh", "中文"},
};

// A volume row: caption above, slider with its percentage beside it.
struct VolumeRow
{
    const char* captionName;
    const char* captionKey;
    const char* sliderName;
    const char* valueName;
    float y; // of the slider, relative to the page
    bool music;
};

constexpr VolumeRow c_volumeRows[] = {
    {"settings_volume_caption", "VOLUME", "slider_volume", "settings_volume_value", 18.5f, false},
    {"settings_music_caption", "VOLUME_MUSIC", "slider_music", "settings_music_value", 8.5f, true},
};

constexpr float c_captionSize = 3.2f;
constexpr float c_bodySize = 2.8f;
constexpr float c_sliderX = -4;
constexpr float c_sliderWidth = 30;
constexpr float c_sliderHeight = 6;
constexpr float c_valueX = 19;
// Rows of 6 (40 pixels on a 390-pixel-wide phone) with their captions, down to the transfer rows.
constexpr float c_captionGap = 4.5f; // from a caption down to its row
constexpr float c_textSizeY = -2.5f; // the text size choices
constexpr float c_textSizeStep = 15;
const Vec2 c_textSizeButton{13.5f, 6};
constexpr float c_languageCaptionY = -8;
constexpr float c_languageTopY = -13.5f;
constexpr float c_languageColumnX = 11.5f;
constexpr float c_languageRowStep = 7;
const Vec2 c_languageButtonSize{20, 6};

const Color c_trackColor = MenuScreen::c_background;
const Color c_fillColor = MenuScreen::c_buttonPrimary;
const Color c_knobColor = MenuScreen::c_text;

TextLabel* Caption(Scene& a_scene, const char* a_name, SceneObject* a_page, const char* a_key, float a_y)
{
    TextLabel* label = SceneParts::Label(a_scene, a_name, a_page, "", {0, a_y, 0}, c_captionSize, {44, 4});
    label->m_color = MenuScreen::c_text;
    label->GetObject().AddComponent<LNGText>()->m_lngKey = a_key;
    return label;
}
} // namespace

void SettingsPage::Build(Scene& a_scene, SceneObject* a_parent)
{
    // Always active, so that the stored volumes apply from start-up while the page is hidden.
    SceneObject* logic = a_scene.CreateObject("GUISettings");
    auto* settings = logic->AddComponent<GUISettings>();
    const Handle<GUISettings> handle = logic->GetComponentHandle<GUISettings>();

    for (const VolumeRow& row : c_volumeRows)
    {
        Caption(a_scene, row.captionName, a_parent, row.captionKey, row.y + c_captionGap);
        Slider* slider = Slider::Create(a_scene, row.sliderName, a_parent, {c_sliderX, row.y, 0},
                                        c_sliderWidth, c_sliderHeight);
        SceneObject& o = slider->GetObject();
        o.FindChild("track")->GetComponent<SpriteView>()->m_color = c_trackColor;
        o.FindChild("fill")->GetComponent<SpriteView>()->m_color = c_fillColor;
        o.FindChild("knob")->GetComponent<SpriteView>()->m_color = c_knobColor;
        // Starts where an empty store would put it; GUISettings sets it at creation either way.
        slider->SetValueWithoutNotify(GUISettings::c_defaultVolume);
        TextLabel* value = SceneParts::Label(a_scene, row.valueName, a_parent, "", {c_valueX, row.y, 0},
                                             c_bodySize, {10, 4});
        value->m_color = MenuScreen::c_gold;

        const Handle<Slider> sliderHandle = slider->GetObject().GetComponentHandle<Slider>();
        const Handle<TextLabel> valueHandle = value->GetObject().GetComponentHandle<TextLabel>();
        if (row.music)
        {
            settings->m_sliderVolMusic = sliderHandle;
            settings->m_volumeMusic = valueHandle;
            slider->m_onValueChanged = [handle](float a_value)
            {
                if (GUISettings* s = handle.Get()) s->OnMusicVolumeChange(a_value);
            };
        }
        else
        {
            settings->m_sliderVol = sliderHandle;
            settings->m_volume = valueHandle;
            slider->m_onValueChanged = [handle](float a_value)
            {
                if (GUISettings* s = handle.Get()) s->OnVolumeChange(a_value);
            };
        }
    }

    // The text size: three choices, the chosen one lit.
    auto* textSize = logic->AddComponent<GUITextSize>();
    textSize->m_chosenFace = MenuScreen::c_buttonPrimary;
    textSize->m_otherFace = MenuScreen::c_buttonFace;
    TextLabel* sizeCaption = SceneParts::Label(a_scene, "settings_text_size_caption", a_parent, "",
                                               {0, c_textSizeY + c_captionGap, 0}, c_captionSize, {44, 4});
    sizeCaption->m_color = MenuScreen::c_text;
    textSize->m_caption = sizeCaption->GetObject().GetComponentHandle<TextLabel>();
    const Handle<GUITextSize> sizeHandle = logic->GetComponentHandle<GUITextSize>();
    for (size_t i = 0; i < GUITextSize::c_percents.size(); ++i)
    {
        const int percent = GUITextSize::c_percents[i];
        const std::string name = "OnTextSizeChange_" + std::to_string(percent);
        const float x = (static_cast<float>(i) - 1) * c_textSizeStep;
        SceneObject* button = MenuScreen::TextButton(a_scene, name, a_parent, "", {x, c_textSizeY, 0},
                                                     c_textSizeButton, MenuScreen::c_buttonFace, c_bodySize);
        TextLabel* label =
            SceneParts::Label(a_scene, name + "_text", button, std::to_string(percent) + " %", {0, 0, -0.1f},
                              c_bodySize, MenuScreen::CaptionBox(c_textSizeButton));
        label->m_color = MenuScreen::c_text;
        label->m_sortingOrder = 2;
        textSize->m_faces.push_back(button->GetComponentHandle<SpriteView>());
        button->GetComponent<ClickHandler>()->m_onClick = [sizeHandle, percent]
        {
            if (GUITextSize* t = sizeHandle.Get()) t->OnTextSizeChange(percent);
        };
    }

    Caption(a_scene, "settings_language_caption", a_parent, "LANGUAGE", c_languageCaptionY);
    int index = 0;
    for (const LanguageButton& lng : c_languages)
    {
        const float x = (index % 2 == 0 ? -1.0f : 1.0f) * c_languageColumnX;
        const float y = c_languageTopY - static_cast<float>(index / 2) * c_languageRowStep;
        ++index;
        SceneObject* button =
            MenuScreen::TextButton(a_scene, lng.name, a_parent, "", {x, y, 0}, c_languageButtonSize,
                                   MenuScreen::c_buttonFace, c_bodySize);
        // The language's own name: no key, it reads the same whatever language is shown.
        TextLabel* label =
            SceneParts::Label(a_scene, std::string(lng.name) + "_text", button, lng.label, {0, 0, -0.1f},
                              c_bodySize, MenuScreen::CaptionBox(c_languageButtonSize));
        label->m_color = MenuScreen::c_text;
        label->m_sortingOrder = 2;
        const std::string code = lng.code;
        button->GetComponent<ClickHandler>()->m_onClick = [handle, code]
        {
            if (GUISettings* s = handle.Get()) s->OnLngChange(code);
        };
    }

    // Export, import and the phone rows: a block of their own below the languages.
    TransferPanel::Build(a_scene, a_parent);
}
