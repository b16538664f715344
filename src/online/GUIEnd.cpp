/*
 * Reveals the results of a finished game one line at a time: days, kills, deaths, their difference
 * and a rank. Go stores the numbers and sets the first due time; Update then adds a line whenever
 * that time has passed, until the last one brings up the OK button. The whole column is rebuilt
 * from m_linesShown each time, so a rank verified late can still replace the text already on
 * screen. Start has to run before Go, because the column is placed relative to the height Start
 * records.
 */
#include "online/GUIEnd.h"

#include "campaign/GUIMainMenu.h"
#include "online/RunVerification.h"
#include "online/WebRequest.h"
#include "platform/CopyMap.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "presentation/AudioBox.h"

namespace
{
constexpr int c_fireworkClips = 6; // "firework_0" to "firework_5"
constexpr float c_fireworkMinDelay = 0.2f;
constexpr float c_fireworkMaxDelay = 0.4f;
constexpr float c_soundVolume = 0.5f;
constexpr float c_fireworkVolume = 0.2f;
constexpr int c_fireworksLine = 3; // the fireworks start with the difference
} // namespace

void GUIEnd::Start()
{
    m_audioBox = GetScene().FindComponentHandle<AudioBox>();
    m_mainMenu = GetScene().FindComponentHandle<GUIMainMenu>();
    if (!m_audioBox) Log::Warning("GUIEnd: no sound player in the scene");
    if (!m_mainMenu) Log::Warning("GUIEnd: no menu in the scene; OK will not open the statistics");
    // Read once, before SetValueColumn first moves the label; taking it again later would add up
    // the shifts.
    if (const TextLabel* values = m_txtValues.Get()) m_valuesTopY = values->GetObject().GetLocalPosition().y;
    if (SceneObject* fireworks = m_fireworks.Get()) fireworks->SetActive(false);
}

void GUIEnd::Go(int a_days, int a_kills, int a_deaths)
{
    SetValueColumn("");
    m_days = a_days;
    m_kills = a_kills;
    m_deaths = a_deaths;
    m_curLine = 0;
    m_linesShown = 0;
    m_webResult.clear();
    m_verifiedRank.clear();
    m_nextLineAddTime = GetScene().GetTime().time + c_lineDelay;
    if (SceneObject* ok = m_btnOk.Get()) ok->SetActive(false);
}

std::string GUIEnd::GetLineValue(int a_line) const
{
    switch (a_line)
    {
    case 0:
        return NumberFormat::Int(m_days);
    case 1:
        return NumberFormat::Int(m_kills);
    case 2:
        return NumberFormat::Int(m_deaths);
    case 3:
        // Only a negative difference carries a sign here.
        return NumberFormat::Int(m_kills - m_deaths);
    case 4:
        // The verified rank takes precedence over m_webResult; while both are empty the line stays
        // blank.
        return m_verifiedRank.empty() ? m_webResult : m_verifiedRank;
    default:
        return "";
    }
}

void GUIEnd::Update()
{
    const double now = GetScene().GetTime().time;
    // Called ahead of the early return below, so the sounds go on after the last line is out.
    UpdateFireworkSound(now);

    // Still checked once all lines are shown. The text set here is not empty, so this runs once
    // per Go.
    if (m_linesShown > 0 && m_verifiedRank.empty() &&
        RunVerification::GetState() == RunVerification::State::eVerified)
    {
        m_verifiedRank = WebRequest::FormatRank(RunVerification::GetRank(), RunVerification::GetCount()) +
                         " " + RunVerification::c_mark;
        ShowLines();
    }

    // -1 means that no line is left to add.
    if (m_curLine == -1 || now < m_nextLineAddTime) return;
    const int line = m_curLine;
    m_linesShown = line + 1;
    ShowLines();
    if (line == c_fireworksLine)
        if (SceneObject* fireworks = m_fireworks.Get()) fireworks->SetActive(true);
    if (line == c_lineCount - 1)
    {
        m_curLine = -1;
        Play("clap", c_soundVolume);
        if (SceneObject* ok = m_btnOk.Get()) ok->SetActive(true);
    }
    else
    {
        m_curLine = line + 1;
        // Counted from now, not from the missed due time, so a long frame does not make the
        // following lines hurry out.
        m_nextLineAddTime = now + c_lineDelay;
        Play("shot", c_soundVolume);
    }
}

void GUIEnd::ShowLines()
{
    std::string text;
    for (int i = 0; i < m_linesShown; ++i)
        text += GetLineValue(i) + "\n";
    SetValueColumn(text);
}

void GUIEnd::SetValueColumn(const std::string& a_text)
{
    TextLabel* values = m_txtValues.Get();
    if (!values) return;
    values->m_text = a_text;
    // A label centres its lines on its object: move it down half a line per line, so that the
    // column grows downwards beside the captions instead of creeping up.
    int lines = 1;
    // Each value ends in a line break, so three values count as 4 lines: at font size 20 the label
    // moves down 3 * 20 / 2 = 30. Empty text counts as 1 and puts it back at the top.
    for (char c : values->m_text)
        if (c == '\n') ++lines;
    SceneObject& o = values->GetObject();
    const Vec3 p = o.GetLocalPosition();
    o.SetLocalPosition({p.x, m_valuesTopY - static_cast<float>(lines - 1) * values->m_fontSize / 2, p.z});
}

void GUIEnd::UpdateFireworkSound(double a_now)
{
    const SceneObject* fireworks = m_fireworks.Get();
    if (!fireworks || !fireworks->IsActiveInHierarchy() || !(a_now > m_nextFireworkSoundTime)) return;
    // The clip number is drawn before the delay.
    const int clip = Random::Range(0, c_fireworkClips);
    Play("firework_" + NumberFormat::Int(clip), c_fireworkVolume);
    const float delay = Random::Range(c_fireworkMinDelay, c_fireworkMaxDelay);
    m_nextFireworkSoundTime = a_now + delay;
}

void GUIEnd::RestartGame()
{
    // Switching the object off also silences UpdateFireworkSound, which needs it active.
    if (SceneObject* fireworks = m_fireworks.Get()) fireworks->SetActive(false);
    if (GUIMainMenu* menu = m_mainMenu.Get())
        menu->BtnAchievements();
    else
        Log::Warning("GUIEnd: no menu to open the statistics");
}

void GUIEnd::Play(const std::string& a_clip, float a_volume)
{
    if (AudioBox* box = m_audioBox.Get()) box->Play(a_clip, a_volume);
}

void GUIEnd::RemapReferences(const CopyMap& a_map)
{
    // The sound player and the menu are left out, as Start looks them up in the scene.
    a_map.Remap(m_txtValues);
    a_map.Remap(m_btnOk);
    a_map.Remap(m_fireworks);
}
