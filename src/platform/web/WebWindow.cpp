#include "platform/web/WebWindow.h"

#include "platform/web/WebGlue.h"
#include "platform/web/WebRenderer.h"

namespace
{
// The glue's pointer bits.
constexpr int c_primaryHeld = 1, c_primaryPressed = 2, c_secondaryHeld = 4, c_secondaryPressed = 8;
} // namespace

WebWindow::WebWindow(const std::string& a_assetDir, const std::string& a_assetUrl)
    : m_renderer(std::make_unique<WebRenderer>(a_assetDir, a_assetUrl))
{
}

WebWindow::~WebWindow() = default;

bool WebWindow::PumpEvents()
{
    const int bits = skirmora_pointer_take();
    m_position = {static_cast<float>(skirmora_pointer_x()), static_cast<float>(skirmora_pointer_y())};
    m_latch.Note((bits & c_primaryHeld) != 0, (bits & c_secondaryHeld) != 0, (bits & c_primaryPressed) != 0,
                 (bits & c_secondaryPressed) != 0);
    return true;
}

std::vector<Key> WebWindow::TakeKeys()
{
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
    return m_override ? *m_override : m_latch.Take(m_position);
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
