// The fight's speed and skip buttons. The speed (1x, 2x, 4x, remembered) runs that many game frames
// for each drawn one; the skip runs the rest of the fight without drawing and shows its end. Both
// change only how often the fight is drawn, never a game frame, so the outcome stays the same.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

class BattleControl;
class SceneObject;
class TextLabel;

class BattleSpeed : public ComponentT<BattleSpeed>
{
public:
    static constexpr const char* c_prefKey = "battleSpeed";
    static constexpr int c_speeds[] = {1, 2, 4};

    // Editor-set: the two buttons (shown only while the fight runs) and the speed button's caption.
    Handle<SceneObject> m_speedButton, m_skipButton;
    Handle<TextLabel> m_speedCaption;

    void Start() override;
    void Update() override;

    void BtnBattleSpeed();
    void BtnBattleSkip();
    int GetSpeed() const { return m_speed; }

private:
    void ShowButtons(bool a_show);

    Handle<BattleControl> m_battle;
    int m_speed = 1;
    bool m_skipping = false;
    bool m_shown = true;
    std::string m_captionFor; // the caption's language and speed, to notice a change
};
