// Reveals a text on its label letter by letter, with a click per letter.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

class TextLabel;
class AudioBox;

class TextAnim : public ComponentT<TextAnim>
{
public:
    float m_lettersPerSecond = 30; // editor-set

    void Start() override;
    void Update() override;
    // Starts revealing a_text from nothing; an empty text ends any reveal.
    void SetText(const std::string& a_text);
    // Ends the reveal where it is.
    void Stop() { m_nextLetterTime = 0; }
    // Shows the whole text at once (a tap on a popup still spelling itself out).
    void ShowAll();
    // Puts a_text up whole at once (the same text in another language).
    void ShowText(const std::string& a_text);
    const std::string& GetText() const { return m_text; }
    bool IsRevealing() const { return m_nextLetterTime != 0; }

private:
    Handle<TextLabel> m_txt;
    Handle<AudioBox> m_audioBox;
    std::string m_text;
    double m_nextLetterTime = 0; // engine time of the next letter, 0 = not revealing
};
