// The settings page's logic: the overall and music volume sliders with their percentage labels and
// the language buttons. Restores the stored volumes when created, so it must live on an object that
// is active from start-up (not on the hidden page itself).
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

class TextLabel;
class Slider;
class BattleMusic;

class GUISettings : public ComponentT<GUISettings>
{
public:
    // Editor-set.
    Handle<TextLabel> m_volume;      // overall volume in percent
    Handle<TextLabel> m_volumeMusic; // music volume in percent
    Handle<Slider> m_sliderVol;
    Handle<Slider> m_sliderVolMusic;
    Handle<BattleMusic> m_battleMusic; // none: the scene's battle music, found at creation

    static constexpr const char* m_prefVolume = "settingVolumeX";
    static constexpr const char* m_prefVolumeMusic = "settingVolumeMusicX";
    static constexpr float c_defaultVolume = 0.5f; // both volumes when nothing is stored
    static constexpr double c_saveDelay = 0.3;     // seconds after the last change

    void Start() override;
    void Update() override;
    void RemapReferences(const CopyMap& a_map) override;

    // Value-changed handlers of the two sliders.
    void OnVolumeChange(float a_value);
    void OnMusicVolumeChange(float a_value);
    // Handler of the language buttons: a language code ("en", "de", "ru", "zh").
    void OnLngChange(const std::string& a_lng);

    // The percentage a slider value shows, with its sign: 0.125 gives "13%".
    static std::string PercentText(float a_value);

    float GetBattleMusicMaxValue() const { return m_battleMusicMaxValue; }
    double GetSaveVolumeTime() const { return m_saveVolumeTime; }

private:
    void ScheduleSave();
    static float Restored(const char* a_key);

    float m_battleMusicMaxValue = 0;
    double m_saveVolumeTime = 0; // engine time; 0 = nothing pending
};
