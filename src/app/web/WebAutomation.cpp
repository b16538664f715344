#include "app/web/WebAutomation.h"

#include <cmath>
#include <emscripten.h>
#include <locale>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/Tapping.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/web/WebGlue.h"
#include "platform/web/WebWindow.h"

namespace
{
// Wall-clock milliseconds of game frames per browser frame while fast-forwarding.
constexpr double c_budgetMs = 12;
} // namespace

WebAutomation::WebAutomation(Engine& a_engine, WebWindow& a_window)
    : m_engine(a_engine), m_window(a_window), m_runner(a_engine, m_out)
{
}

bool WebAutomation::Step()
{
    if (m_waiting)
    {
        Advance();
        return true;
    }
    const std::string line = TakeJsString(skirmora_auto_next());
    if (line.empty()) return false; // nothing queued (the page answers blank commands itself)
    if (line.rfind("where ", 0) == 0)
    {
        Where(line.substr(6));
        Finish();
        return false;
    }
    // A waiting line outside the runner's limits goes to the runner, which reports the error.
    const int frames = ScriptRunner::WaitFrames(line);
    if (frames < 0)
    {
        m_runner.Execute(line);
        Finish();
        return false;
    }
    m_waiting = true;
    m_framesLeft = frames;
    Advance();
    return true;
}

void WebAutomation::Where(const std::string& a_name)
{
    // The same object the runner's tap would press: the first active one of the name that is hittable.
    Scene& scene = m_engine.GetScene();
    m_runner.BringIntoView(a_name);
    const std::optional<Vec2> point = Tapping::ScreenPointOfNamed(scene, a_name);
    nlohmann::json answer;
    if (point)
        answer = {{"where",
                   {{"x", point->x},
                    {"y", point->y},
                    {"width", scene.Input().GetScreenWidth()},
                    {"height", scene.Input().GetScreenHeight()}}}};
    else
        answer = {{"error", "not found or not hittable: " + a_name}};
    m_out << answer.dump() << "\n";
}

void WebAutomation::Advance()
{
    const double start = emscripten_get_now();
    m_window.SetDrawing(false);
    while (m_framesLeft > 1 && m_engine.IsRunning() && emscripten_get_now() - start < c_budgetMs)
    {
        m_engine.Frame();
        m_runner.CollectSounds();
        --m_framesLeft;
    }
    m_window.SetDrawing(true);
    if (m_framesLeft > 0 && m_engine.IsRunning())
    {
        m_engine.Frame();
        m_runner.CollectSounds();
        --m_framesLeft;
    }
    if (m_framesLeft <= 0 || !m_engine.IsRunning())
    {
        m_waiting = false;
        m_framesLeft = 0;
        Finish();
    }
}

void WebAutomation::Finish()
{
    std::string text = m_out.str();
    m_out.str("");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // One command prints one line at most; keep the last should that ever change.
    const size_t nl = text.rfind('\n');
    if (nl != std::string::npos) text = text.substr(nl + 1);
    skirmora_auto_done(text.empty() ? nullptr : text.c_str());
}
