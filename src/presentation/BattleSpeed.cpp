/*
 * Turns the fight's state and two button presses into the pacing values held in the shared
 * FramePace. Start restores the stored speed, the button handlers change the speed or the skip
 * flag, and Update publishes both, so a press takes effect at the next Update. Outside a fight the
 * pace is back to one frame per draw.
 */
#include "presentation/BattleSpeed.h"

#include <algorithm>
#include <iterator>

#include "battle/BattleControl.h"
#include "localisation/LNG.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "presentation/AudioBox.h"

void BattleSpeed::Start()
{
    m_battle = GetScene().FindComponentHandle<BattleControl>();
    const int stored = Prefs::GetInt(c_prefKey, 1);
    // A stored value that is not in c_speeds, such as 3, falls back to 1.
    m_speed = std::find(std::begin(c_speeds), std::end(c_speeds), stored) != std::end(c_speeds) ? stored : 1;
}

void BattleSpeed::Update()
{
    const BattleControl* battle = m_battle.Get();
    const bool fighting = battle && battle->IsFightingActive();
    // The skip ends with the fight: its end (the message, the report) is drawn again.
    if (!fighting) m_skipping = false;
    FramePace& pace = *GetScene().GetServices().pace;
    pace.framesPerDraw = fighting ? m_speed : 1;
    pace.skipping = m_skipping;
    ShowButtons(fighting && !m_skipping);

    const std::string captionFor = LNG::GetLanguage() + std::to_string(m_speed);
    // The text is rebuilt only when language or speed changed. m_captionFor is updated only with a
    // label at hand, so a missing label does not count as written.
    if (TextLabel* caption = m_speedCaption.Get(); caption && captionFor != m_captionFor)
    {
        caption->m_text = LNG::Get("BATTLE_SPEED") + " " + std::to_string(m_speed) + "x";
        m_captionFor = captionFor;
    }
}

void BattleSpeed::ShowButtons(bool a_show)
{
    // m_shown starts as true, so the first Update outside a fight does hide the buttons.
    if (a_show == m_shown) return;
    m_shown = a_show;
    for (const Handle<SceneObject>& button : {m_speedButton, m_skipButton})
        if (SceneObject* o = button.Get()) o->SetActive(a_show);
}

void BattleSpeed::BtnBattleSpeed()
{
    if (AudioBox* sound = GetScene().FindComponent<AudioBox>()) sound->Play("click", 0.5f);
    const auto* at = std::find(std::begin(c_speeds), std::end(c_speeds), m_speed);
    // 1 goes to 2, 2 to 4, and 4 wraps round to 1.
    m_speed = (at == std::end(c_speeds) || at + 1 == std::end(c_speeds)) ? c_speeds[0] : *(at + 1);
    Prefs::SetInt(c_prefKey, m_speed);
}

void BattleSpeed::BtnBattleSkip()
{
    const BattleControl* battle = m_battle.Get();
    // Without a running fight the press is dropped, click sound included.
    if (!battle || !battle->IsFightingActive()) return;
    if (AudioBox* sound = GetScene().FindComponent<AudioBox>()) sound->Play("click", 0.5f);
    m_skipping = true;
}
