// Headless, with pictures: frames, pacing and the automation's pointer stay exactly as in the
// headless window, but a screenshot draws the scene as it stands into an SDL window of SDL's
// offscreen driver (software drawing, never shown). SDL starts on the first screenshot, so runs that
// take none never touch it; where the driver is missing, screenshots fail as in any headless run.
#pragma once

#include <memory>
#include <string>

#include "platform/headless/HeadlessWindow.h"

class OffscreenWindow : public HeadlessWindow
{
public:
    OffscreenWindow(int a_width, int a_height, std::string a_assetDir);
    ~OffscreenWindow() override;

    // Only remembers the scene: drawing every headless frame would cost more than the frame itself.
    void Render(const Scene& a_scene) override { m_scene = &a_scene; }
    bool Screenshot(const std::string& a_path, std::string& a_error) override;
    // With the offscreen window's fonts, where it starts.
    float MeasureText(const std::string& a_text, float a_linePx) override;

private:
    // Starts the offscreen SDL window on first use; false where it cannot.
    bool StartDrawing();

    std::string m_assetDir;
    const Scene* m_scene = nullptr;
    std::unique_ptr<Window> m_drawing; // the offscreen SDL window, once started
    bool m_unavailable = false;        // starting it failed; not tried again
};
