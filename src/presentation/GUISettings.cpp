/*
 * Restores both volumes at start and applies them through the handlers that the sliders also use.
 * Each handler updates its label and the live volume, then pushes m_saveVolumeTime forward; Update
 * waits until that time has passed and stores both values. It reads them back from the audio and
 * the music, turning to the music slider only when there is no usable music volume. The volume the
 * music has in Start becomes the full scale of the music slider, so it must be read before a
 * handler changes it.
 */
#include "presentation/GUISettings.h"

#include <algorithm>
#include <cmath>

#include "localisation/LNG.h"
#include "platform/CopyMap.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"
#include "presentation/BattleMusic.h"

void GUISettings::Start()
{
    if (!m_battleMusic) m_battleMusic = GetScene().FindComponentHandle<BattleMusic>();
    if (const BattleMusic* music = m_battleMusic.Get())
        m_battleMusicMaxValue = music->m_volume;
    else
        Log::Warning("GUISettings: no battle music in the scene; the music slider does nothing");
    // Written as a negated comparison so that a NaN volume is caught along with 0.
    if (m_battleMusic && !(m_battleMusicMaxValue > 0))
        Log::Warning("GUISettings: the battle music's volume is 0; the music slider does nothing");

    // The handlers run here whatever the sliders held: a stored value equal to a slider's starting
    // value would otherwise never reach the master volume or the music.
    const float volume = Restored(m_prefVolume);
    const float music = Restored(m_prefVolumeMusic);
    if (Slider* s = m_sliderVol.Get()) s->SetValueWithoutNotify(volume);
    OnVolumeChange(volume);
    if (Slider* s = m_sliderVolMusic.Get()) s->SetValueWithoutNotify(music);
    OnMusicVolumeChange(music);
}

float GUISettings::Restored(const char* a_key)
{
    const float v = Prefs::GetFloat(a_key, c_defaultVolume);
    // Tested before the clamp, because std::clamp hands a NaN back unchanged. An infinite value
    // also ends as the default, not as 1.
    if (!std::isfinite(v))
    {
        Log::Warning(std::string("GUISettings: stored ") + a_key + " is not a number; using the default");
        return c_defaultVolume;
    }
    if (v < 0 || v > 1)
        Log::Warning(std::string("GUISettings: stored ") + a_key + " is outside 0..1; clamped");
    return std::clamp(v, 0.0f, 1.0f);
}

std::string GUISettings::PercentText(float a_value)
{
    // The added half turns the truncating cast into rounding: 0.125 becomes 12.5, then 13.0, and
    // shows as "13%".
    const float p = a_value * 100 + 0.5f;
    return NumberFormat::Int(static_cast<int>(p)) + "%";
}

void GUISettings::OnVolumeChange(float a_value)
{
    if (TextLabel* label = m_volume.Get()) label->m_text = PercentText(a_value);
    GetScene().Audio().SetMasterVolume(a_value);
    ScheduleSave();
}

void GUISettings::OnMusicVolumeChange(float a_value)
{
    if (TextLabel* label = m_volumeMusic.Get()) label->m_text = PercentText(a_value);
    // Scales from the volume found in Start, not the current one, so repeated changes don't
    // compound: a maximum of 0.4 with the slider at 0.5 gives 0.2.
    if (BattleMusic* music = m_battleMusic.Get()) music->m_volume = m_battleMusicMaxValue * a_value;
    ScheduleSave();
}

void GUISettings::ScheduleSave()
{
    // Every change pushes the save on: a drag is stored once, after the last change.
    m_saveVolumeTime = GetScene().GetTime().time + c_saveDelay;
}

void GUISettings::Update()
{
    // Start goes through the handlers too, so the restored values, clamped or defaulted, are
    // themselves stored shortly after start-up.
    if (!(m_saveVolumeTime > 0) || !(GetScene().GetTime().time > m_saveVolumeTime)) return;
    // Cleared before writing, so a failed store is logged once and not tried again on every frame.
    m_saveVolumeTime = 0;

    // Both together, whichever slider moved.
    bool stored = Prefs::SetFloat(m_prefVolume, GetScene().Audio().GetMasterVolume());
    const BattleMusic* music = m_battleMusic.Get();
    // Dividing undoes the handler's scaling: 0.2 over a maximum of 0.4 stores 0.5. The store call
    // stands before "&& stored" so that it still runs when the first one failed.
    if (music && m_battleMusicMaxValue > 0)
        stored = Prefs::SetFloat(m_prefVolumeMusic, music->m_volume / m_battleMusicMaxValue) && stored;
    else if (const Slider* slider = m_sliderVolMusic.Get())
        // Without a usable music volume the slider's own value is the player's choice.
        stored = Prefs::SetFloat(m_prefVolumeMusic, slider->GetValue()) && stored;
    if (!stored) Log::Warning("GUISettings: the volumes could not be stored");
}

void GUISettings::OnLngChange(const std::string& a_lng)
{
    LNG::Init(a_lng);
    if (!Prefs::SetString(LNG::c_prefKey, a_lng))
        Log::Warning("GUISettings: the language could not be stored");
}

void GUISettings::RemapReferences(const CopyMap& a_map)
{
    a_map.Remap(m_volume);
    a_map.Remap(m_volumeMusic);
    a_map.Remap(m_sliderVol);
    a_map.Remap(m_sliderVolMusic);
    a_map.Remap(m_battleMusic);
}
