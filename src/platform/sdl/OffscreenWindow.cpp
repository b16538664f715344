/*
 * Draws on demand through a second window: Screenshot pumps its events, renders the remembered
 * scene and saves the picture, and MeasureText uses its fonts. Both go through StartDrawing, and
 * both fall back to the base class when it returns false.
 */
#include "platform/sdl/OffscreenWindow.h"

#include "platform/Log.h"
#include "platform/sdl/SdlWindow.h"

OffscreenWindow::OffscreenWindow(int a_width, int a_height, std::string a_assetDir)
    : HeadlessWindow(a_width, a_height), m_assetDir(std::move(a_assetDir))
{
}

OffscreenWindow::~OffscreenWindow() = default;

bool OffscreenWindow::Screenshot(const std::string& a_path, std::string& a_error)
{
    if (!m_scene)
    {
        a_error = "nothing has been drawn yet";
        return false;
    }
    if (!StartDrawing()) return HeadlessWindow::Screenshot(a_path, a_error);
    // Its events mean nothing here, but the queue should not fill up.
    m_drawing->PumpEvents();
    // The scene is borrowed, so the one last given to Render must still exist here; changes made
    // to it since then show in the picture.
    m_drawing->Render(*m_scene);
    return m_drawing->Screenshot(a_path, a_error);
}

float OffscreenWindow::MeasureText(const std::string& a_text, float a_linePx)
{
    return StartDrawing() ? m_drawing->MeasureText(a_text, a_linePx) : Window::MeasureText(a_text, a_linePx);
}

bool OffscreenWindow::StartDrawing()
{
    // One attempt at most: success sets m_drawing, failure sets m_unavailable, and either skips
    // this block later.
    if (!m_drawing && !m_unavailable)
    {
        WindowConfig config;
        config.width = GetWidth();
        config.height = GetHeight();
        config.sizeGiven = true;
        config.vsync = false;
        config.offscreen = true;
        config.assetDir = m_assetDir;
        std::string why;
        m_drawing = CreateSdlWindow(config, why);
        if (!m_drawing)
        {
            m_unavailable = true;
            Log::Warning("OffscreenWindow: no offscreen drawing, so no screenshots: " + why);
        }
    }
    return m_drawing != nullptr;
}
