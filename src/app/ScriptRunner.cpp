/*
 * Turns one line of text into a game action or a JSON report. Execute splits off the command word
 * and picks a handler. Taps and drags wait for the view to settle, find a screen point, override
 * the window's pointer and run engine frames, so that the game itself reads the press. Frames are
 * run through RunFrames alone, which gathers the names of the clips played until the next state
 * report takes them. Arguments that do not parse give an error object instead of an action.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <ostream>
#include <sstream>

#include "app/LayoutReport.h"
#include "app/StateReport.h"
#include "app/Tapping.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIMap.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "presentation/AnimBox.h"

using nlohmann::json;

namespace
{
constexpr int c_dragFrames = 10;         // frames the pointer takes to travel while dragging
constexpr double c_maxSettleSeconds = 3; // the camera's glide and the settle together take about 1 s

std::string Trim(const std::string& a_s)
{
    const size_t b = a_s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const size_t e = a_s.find_last_not_of(" \t\r\n");
    return a_s.substr(b, e - b + 1);
}

// Whole-string number parses; false on junk, NaN or infinity.
bool ParseFloat(const std::string& a_text, float& a_out)
{
    std::istringstream in(a_text);
    // The global locale could expect a decimal comma; the classic one reads "1.5" the same
    // everywhere.
    in.imbue(std::locale::classic());
    double v;
    if (!(in >> v) || !(in >> std::ws).eof() || !std::isfinite(v)) return false;
    a_out = static_cast<float>(v);
    return true;
}

// Something left after the digits fails the parse: "12 " passes, "12x" and "1.5" do not. A number
// too large for long long fails the extraction itself.
bool ParseInt(const std::string& a_text, long long& a_out)
{
    std::istringstream in(a_text);
    in.imbue(std::locale::classic());
    return (in >> a_out) && (in >> std::ws).eof();
}

// A line's command word and the rest, as Execute reads them.
void SplitCommand(const std::string& a_line, std::string& a_cmd, std::string& a_args)
{
    const std::string line = Trim(a_line);
    // Without a blank this is npos, so the whole line becomes the command word and the arguments
    // stay empty.
    const size_t space = line.find_first_of(" \t");
    a_cmd = line.substr(0, space);
    a_args = space == std::string::npos ? "" : Trim(line.substr(space));
}

// Shared by WaitFrames and the two commands, so the length foretold for a line is the length it
// runs. Gives -1 for other commands, junk and values outside the limits.
int FramesOf(const std::string& a_cmd, const std::string& a_args)
{
    if (a_cmd == "wait")
    {
        float seconds;
        if (!ParseFloat(a_args, seconds) || seconds < 0 || seconds > ScriptRunner::c_maxWaitSeconds)
            return -1;
        // Rounds up, so that a part of a frame counts as a whole one, but takes off a sliver
        // first: a quotient of 6.00001, whole but for rounding error, gives 6 and not 7, while 6.5
        // gives 7.
        return static_cast<int>(std::ceil(seconds / Engine::c_headlessFrame - 1e-4));
    }
    if (a_cmd == "frames")
    {
        long long n;
        if (!ParseInt(a_args, n) || n < 0 || n > ScriptRunner::c_maxFrames) return -1;
        return static_cast<int>(n);
    }
    return -1;
}

std::vector<std::string> Words(const std::string& a_text)
{
    std::istringstream in(a_text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}
} // namespace

ScriptRunner::ScriptRunner(Engine& a_engine, std::ostream& a_out) : m_engine(a_engine), m_out(a_out) {}

// Dumped without indentation, and with line breaks inside texts escaped, so a report stays on one
// line.
void ScriptRunner::Report(const json& a_object)
{
    // Texts are ours, but a damaged save could carry any bytes: never let them break the line.
    m_out << a_object.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
    // Flushed at once, so that a program reading the output has the report before it sends its
    // next command.
    m_out.flush();
}

void ScriptRunner::Error(const std::string& a_message)
{
    Report({{"error", a_message}});
}

void ScriptRunner::CollectSounds()
{
    for (auto& s : m_engine.GetScene().Audio().TakePlayed())
        m_sounds.push_back(s.clip);
}

json ScriptRunner::TakeState()
{
    // Once more before the report, for clips played since the last frame that was run here.
    CollectSounds();
    json state = StateReport::State(m_engine.GetScene(), m_sounds);
    // Cleared only after the report is built from the list; a clip therefore shows up in one state
    // report and not in the next.
    m_sounds.clear();
    return state;
}

void ScriptRunner::RunFrames(int a_frames)
{
    // Ends early when the engine stops, so a long wait does not outlast the game.
    for (int i = 0; i < a_frames && m_engine.IsRunning(); ++i)
    {
        m_engine.Frame();
        // Inside the loop, because the engine drains the device every frame: collecting once at
        // the end would lose the earlier clips.
        CollectSounds();
    }
}

void ScriptRunner::WaitForSettledView()
{
    // A screen that has just come into view takes no taps for a moment; a script waits it out, as
    // a player's eye would. Bounded: a camera that never arrives must not hang the script.
    Scene& scene = m_engine.GetScene();
    // May be null in a scene without the main menu; then only gliding buttons are waited for.
    const GUIMainMenu* menu = scene.FindComponent<GUIMainMenu>();
    // Buttons that glide into place (the rest screen's cards) are waited for too.
    auto gliding = [&]
    {
        bool moving = false;
        scene.Walk(
            [&](SceneObject& o)
            {
                // Inactive objects are passed over together with their children, and after the
                // first moving button there is nothing more to learn.
                if (!o.IsActiveSelf() || moving) return false;
                // Only boxes with a collider count: an animation that cannot be tapped need not
                // hold up the script.
                if (const AnimBox* box = o.GetComponent<AnimBox>();
                    box && box->IsMoving() && o.GetComponent<BoxCollider>())
                    moving = true;
                return !moving;
            });
        return moving;
    };
    // At 60 frames a second this is 180 frames. When they run out, the caller carries on with the
    // view as it is.
    const int limit = static_cast<int>(std::ceil(c_maxSettleSeconds / Engine::c_headlessFrame));
    // Both conditions are asked again before each frame, so a view already at rest costs no frame
    // at all.
    for (int i = 0; i < limit && m_engine.IsRunning() && ((menu && menu->IsViewSettling()) || gliding()); ++i)
        RunFrames(1);
}

void ScriptRunner::BringIntoView(const std::string& a_name)
{
    // A list has a few dozen rows at most; the bound only guards against a button that never turns.
    for (int i = 0; i < 64; ++i)
    {
        // Asked anew after each press, since the page shown has changed. Null means that the
        // object is on the page shown, is in no paged list or does not exist.
        SceneObject* button = Tapping::PageButtonToward(m_engine.GetScene(), a_name);
        if (!button) return;
        const std::optional<Vec2> point = Tapping::ScreenPointOf(m_engine.GetScene(), *button);
        // Gives up without an error; the caller looks the object up next and reports that it
        // cannot be reached.
        if (!point) return;
        TapAt(*point);
        WaitForSettledView();
    }
}

// The press and the release each need a frame of their own: without one in between, the game would
// find only the released pointer and never notice the tap.
void ScriptRunner::TapAt(const Vec2& a_screen)
{
    Window& w = m_engine.GetWindow();
    w.OverridePointer({a_screen, true, false});
    RunFrames(1);
    w.OverridePointer({a_screen, false, false});
    RunFrames(1);
    // Given back only after the release frame, so that frame still reads the scripted pointer.
    w.ReleaseOverride();
}

// Checks only that the point is on the screen, not what lies there, so a press on empty ground
// counts as done. False with a_error set means that nothing was pressed.
bool ScriptRunner::PressWorld(const Vec3& a_world, std::string& a_error)
{
    auto screen = Tapping::ScreenPointOfWorld(m_engine.GetScene(), a_world);
    if (!screen)
    {
        a_error = "point is not on the screen";
        return false;
    }
    TapAt(*screen);
    return true;
}

void ScriptRunner::Execute(const std::string& a_line)
{
    const std::string line = Trim(a_line);
    if (line.empty() || line[0] == '#') return;
    std::string cmd, args;
    SplitCommand(line, cmd, args);

    if (cmd == "tap")
        CmdTap(args);
    else if (cmd == "tapxy")
        CmdTapXY(args);
    else if (cmd == "tapsector")
        CmdTapSector(args);
    else if (cmd == "drag")
        CmdDrag(args);
    else if (cmd == "wait")
        CmdWait(args);
    else if (cmd == "frames")
        CmdFrames(args);
    else if (cmd == "state")
        Report(TakeState());
    else if (cmd == "texts")
        Report(StateReport::Texts(m_engine.GetScene()));
    else if (cmd == "layout")
    {
        // The screen as the player meets it, once it has settled.
        WaitForSettledView();
        Report(LayoutReport::Layout(m_engine.GetScene(), m_engine.GetWindow()));
    }
    else if (cmd == "names")
    {
        // What can be tapped once the screen in view has settled, as a tap would find it.
        WaitForSettledView();
        Report(StateReport::Names(m_engine.GetScene()));
    }
    else if (cmd == "prefs")
        Report(StateReport::Prefs());
    else if (cmd == "screenshot")
        CmdScreenshot(args);
    else if (cmd == "key")
        CmdKey(args);
    else if (cmd == "quit")
        m_quit = true;
    else
        Error("unknown command: " + cmd);
}

void ScriptRunner::CmdTap(const std::string& a_name)
{
    if (a_name.empty()) return Error("tap needs an object name");
    WaitForSettledView();
    BringIntoView(a_name);
    bool seen = false;
    // Looked up after settling and paging, as both can move the object. `seen` tells a name that
    // no active object has from one that is covered or out of view.
    const std::optional<Vec2> point = Tapping::ScreenPointOfNamed(m_engine.GetScene(), a_name, &seen);
    if (!point) return Error(seen ? "not hittable: " + a_name : "not found: " + a_name);
    TapAt(*point);
}

void ScriptRunner::CmdTapXY(const std::string& a_args)
{
    auto w = Words(a_args);
    float x, y;
    if (w.size() != 2 || !ParseFloat(w[0], x) || !ParseFloat(w[1], y))
        return Error("tapxy needs X Y (world units)");
    WaitForSettledView();
    std::string err;
    if (!PressWorld({x, y, 0}, err)) Error("tapxy " + a_args + ": " + err);
}

void ScriptRunner::CmdTapSector(const std::string& a_args)
{
    long long index;
    if (!ParseInt(a_args, index) || index < 0 || index > 63)
        return Error("tapsector needs a sector index 0 to 63");
    // Looked for before the wait, so without a map the command fails and no frame is run.
    GUIMap* map = m_engine.GetScene().FindComponent<GUIMap>();
    if (!map) return Error("tapsector: there is no sector map in the scene");
    WaitForSettledView();
    std::string err;
    if (!PressWorld(map->GetCellCentre(static_cast<int>(index)), err))
        Error("tapsector " + a_args + ": " + err);
}

void ScriptRunner::CmdDrag(const std::string& a_args)
{
    auto w = Words(a_args);
    float x, y;
    if (w.size() < 3 || !ParseFloat(w[w.size() - 2], x) || !ParseFloat(w.back(), y))
        return Error("drag needs NAME X Y (world units)");
    // The name is everything before the two numbers, so names with blanks work.
    // (Cut off the last two words by position: searching for the x text would find the y when both
    // are written alike.)
    std::string name = Trim(a_args);
    // For "Iron Sword 2 2" the first pass leaves "Iron Sword 2" and the second "Iron Sword".
    for (int i = 0; i < 2; ++i)
        name = Trim(name.substr(0, name.find_last_of(" \t")));
    WaitForSettledView();
    Scene& scene = m_engine.GetScene();
    BringIntoView(name);
    const std::optional<Vec2> from = Tapping::ScreenPointOfNamed(scene, name);
    if (!from) return Error("not found or not hittable: " + name);
    // Both ends are known before the pointer goes down, so a failed drag never leaves it held. The
    // start must be hittable, the end only on the screen.
    auto to = Tapping::ScreenPointOfWorld(scene, {x, y, 0});
    if (!to) return Error("drag " + a_args + ": point is not on the screen");
    Window& win = m_engine.GetWindow();
    // Held still for one frame, so the press lands on the object before the pointer moves away.
    win.OverridePointer({*from, true, false});
    RunFrames(1);
    for (int i = 1; i <= c_dragFrames; ++i)
    {
        // Counting from 1 makes the last step arrive at the target: step 5 of 10 is halfway (t =
        // 0.5), step 10 has t = 1.
        const float t = static_cast<float>(i) / c_dragFrames;
        win.OverridePointer(
            {{from->x + (to->x - from->x) * t, from->y + (to->y - from->y) * t}, true, false});
        RunFrames(1);
    }
    win.OverridePointer({*to, false, false});
    RunFrames(1);
    win.ReleaseOverride();
}

// Works from the text alone and runs nothing, so the length of a wait can be known beforehand.
int ScriptRunner::WaitFrames(const std::string& a_line)
{
    std::string cmd, args;
    SplitCommand(a_line, cmd, args);
    return FramesOf(cmd, args);
}

void ScriptRunner::CmdWait(const std::string& a_args)
{
    const int frames = FramesOf("wait", a_args);
    if (frames < 0)
        return Error("wait needs SECONDS between 0 and " +
                     std::to_string(static_cast<int>(c_maxWaitSeconds)));
    RunFrames(frames);
}

void ScriptRunner::CmdFrames(const std::string& a_args)
{
    const int frames = FramesOf("frames", a_args);
    if (frames < 0) return Error("frames needs a count between 0 and " + std::to_string(c_maxFrames));
    RunFrames(frames);
}

void ScriptRunner::CmdKey(const std::string& a_name)
{
    struct KeyName
    {
        const char* name;
        Key key;
    };
    static constexpr KeyName c_keys[] = {
        {"escape", Key::eEscape}, {"back", Key::eBack}, {"f11", Key::eF11}, {"close", Key::eClose}};
    // Lowered by hand for A to Z, so "Escape" and "ESCAPE" both match whatever the locale.
    std::string lower = a_name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const KeyName& k : c_keys)
        if (lower == k.name)
        {
            m_engine.PressKey(k.key);
            // Gives the game a frame to act on the key before the next command is read.
            RunFrames(1);
            return;
        }
    Error("key needs Escape, Back, F11 or Close");
}

// Unlike layout and names, it does not wait for the view to settle, so a picture can be taken in
// the middle of a glide.
void ScriptRunner::CmdScreenshot(const std::string& a_args)
{
    if (a_args.empty()) return Error("screenshot needs a FILE.png");
    std::string err;
    if (m_engine.GetWindow().Screenshot(a_args, err))
        Report({{"screenshot", a_args}});
    else
        Error("screenshot: " + err);
}
