/*
 * Turns the page's queued input into pointer and key state, and passes scenes to WebRenderer at
 * the canvas's current size. PumpEvents() moves the pointer queue into m_pointer, so it must run
 * before SamplePointer() for the sample to include the newest events. Keys come through glue calls
 * of their own, in TakeKeys() and TakeTypedKeys().
 */
#include "platform/web/WebWindow.h"

#include "platform/web/WebGlue.h"
#include "platform/web/WebRenderer.h"

namespace
{
// The glue's pointer event kinds and flags.
constexpr int c_down = 1, c_move = 2, c_up = 3, c_cancel = 4, c_away = 5;
constexpr int c_alone = 1, c_mouse = 2;
} // namespace

WebWindow::WebWindow(const std::string& a_assetDir, const std::string& a_assetUrl)
    : m_renderer(std::make_unique<WebRenderer>(a_assetDir, a_assetUrl))
{
}

WebWindow::~WebWindow() = default;

bool WebWindow::PumpEvents()
{
    double e[5];
    for (int kind = skirmora_pointer_next(e); kind != 0; kind = skirmora_pointer_next(e))
    {
        const auto id = static_cast<long long>(e[0]);
        // For a mouse the button set is passed on whatever the event kind, so one call covers
        // press, move and release; a cancel counts as no button held.
        const int buttons = static_cast<int>(e[1]), flags = static_cast<int>(e[4]);
        const Vec2 at = {static_cast<float>(e[2]), static_cast<float>(e[3])};
        // Tested before the mouse flag, because going away releases every pointer, whatever device
        // the event names.
        if (kind == c_away)
            m_pointer.ReleaseAll();
        else if ((flags & c_mouse) != 0)
            m_pointer.MouseButtons(kind == c_cancel ? 0 : buttons, at);
        else if (kind == c_down)
        {
            // A contact begins a touch only with bit 0 of buttons set: 1 or 3 does, 2 does not.
            if ((buttons & 1) != 0) m_pointer.TouchDown(id, at, (flags & c_alone) != 0);
        }
        else if (kind == c_move)
            m_pointer.TouchMove(id, at);
        else if (kind == c_up)
            m_pointer.TouchUp(id, at);
        else if (kind == c_cancel)
            m_pointer.TouchCancel(id);
    }
    return true;
}

std::vector<Key> WebWindow::TakeKeys()
{
    // Codes other than 1 and 2 are taken from the queue and dropped.
    std::vector<Key> keys;
    // The glue's key codes.
    for (int code = skirmora_key_take(); code != 0; code = skirmora_key_take())
        if (code == 1)
            keys.push_back(Key::eEscape);
        else if (code == 2)
            keys.push_back(Key::eBack);
    return keys;
}

PointerSample WebWindow::SamplePointer()
{
    return m_override ? *m_override : m_pointer.Take();
}

std::string WebWindow::TakeTypedKeys()
{
    return TakeJsString(skirmora_keys_take());
}

void WebWindow::SetTitle(const std::string& a_title)
{
    skirmora_title(a_title.c_str());
}

int WebWindow::GetWidth() const
{
    return skirmora_canvas_width();
}

int WebWindow::GetHeight() const
{
    return skirmora_canvas_height();
}

void WebWindow::Render(const Scene& a_scene)
{
    const int w = GetWidth(), h = GetHeight();
    // A canvas without area gets no frame, and m_hasFrame is left alone, so Screenshot() keeps
    // refusing until something has really been drawn.
    if (!m_drawing || w <= 0 || h <= 0) return;
    m_renderer->Draw(a_scene, w, h);
    m_hasFrame = true;
}

bool WebWindow::Screenshot(const std::string& a_path, std::string& a_error)
{
    if (!m_hasFrame)
    {
        a_error = "nothing has been drawn yet";
        return false;
    }
    if (!skirmora_screenshot(a_path.c_str()))
    {
        a_error = "the page has no canvas";
        return false;
    }
    return true;
}

float WebWindow::MeasureText(const std::string& a_text, float a_linePx)
{
    return m_renderer->MeasureText(a_text, a_linePx);
}

bool WebWindow::IsAway() const
{
    return skirmora_is_away() != 0;
}
