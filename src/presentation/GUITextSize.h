// The player's text size on the settings page: 100, 125 or 150 %, stored with the other settings
// and applied to the main camera at creation and on every choice. Texts grow as far as their
// layout boxes have room (Camera::m_textScale). The row's caption follows the language.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class TextLabel;
class SpriteView;

class GUITextSize : public ComponentT<GUITextSize>
{
public:
    static constexpr const char* c_prefKey = "settingTextSize"; // int, percent
    static constexpr std::array<int, 3> c_percents = {100, 125, 150};

    // Editor-set: the row's caption, and each choice's button face in the order of c_percents.
    Handle<TextLabel> m_caption;
    std::vector<Handle<SpriteView>> m_faces;
    Color m_chosenFace, m_otherFace;

    void Start() override;
    void Update() override;
    void RemapReferences(const CopyMap& a_map) override;

    // Handler of the choice buttons; a percent not offered is ignored.
    void OnTextSizeChange(int a_percent);
    int GetPercent() const { return m_percent; }
    // The caption in a language (a name as the language setting holds it).
    static std::string CaptionIn(const std::string& a_language);

private:
    void Apply();

    int m_percent = 100;
    std::string m_captionLanguage; // the language the caption was written in
};
