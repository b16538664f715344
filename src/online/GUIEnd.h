// The end screen of a won campaign: counts up days, kills, deaths and their difference, shows the
// world rank with fireworks and leads to the statistics page. A rank the service verified by replaying
// the run takes the rank line's place, marked, whenever it comes.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

class TextLabel;
class SceneObject;
class AudioBox;
class GUIMainMenu;

class GUIEnd : public ComponentT<GUIEnd>
{
public:
    // Editor-set.
    Handle<TextLabel> m_txtValues;   // the value column, beside the captions line by line
    Handle<SceneObject> m_btnOk;     // hidden until every value is shown
    Handle<SceneObject> m_fireworks; // hidden at creation

    static constexpr int c_lineCount = 5;      // days, kills, deaths, difference, world rank
    static constexpr double c_lineDelay = 1.0; // seconds between two lines

    void Start() override;
    void Update() override;
    void RemapReferences(const CopyMap& a_map) override;

    // Starts the screen for this result.
    void Go(int a_days, int a_kills, int a_deaths);
    // The rank text for the fifth line; a rank arriving after that line stays off this screen.
    void SetWebResult(const std::string& a_result) { m_webResult = a_result; }
    const std::string& GetWebResult() const { return m_webResult; }
    // The verified rank as the rank line shows it ("12 of 345 ✓"), "" until it came.
    const std::string& GetVerifiedRank() const { return m_verifiedRank; }
    // Handler of the OK button: fireworks off, then the statistics page.
    void RestartGame();

    // The text of value line a_line (0..4) for the current result and rank.
    std::string GetLineValue(int a_line) const;
    // Index of the next value line, -1 while idle.
    int GetCurLine() const { return m_curLine; }

private:
    void UpdateFireworkSound(double a_now);
    void SetValueColumn(const std::string& a_text);
    void Play(const std::string& a_clip, float a_volume);

    void ShowLines();

    std::string m_webResult;
    std::string m_verifiedRank;
    int m_linesShown = 0;
    int m_days = 0, m_kills = 0, m_deaths = 0;
    int m_curLine = -1;
    double m_nextLineAddTime = 0;       // engine time
    double m_nextFireworkSoundTime = 0; // engine time
    Handle<AudioBox> m_audioBox;
    Handle<GUIMainMenu> m_mainMenu;
    float m_valuesTopY = 0; // the value column's first line, where the scene put the label
};
