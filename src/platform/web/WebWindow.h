// The page's canvas behind the Window seam: drawing through WebRenderer, the pointer from the
// canvas's pointer events (mouse and touch) through PointerTracker, sized in the canvas's own pixels.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/PointerTracker.h"
#include "platform/Window.h"

class WebRenderer;

class WebWindow : public Window
{
public:
    WebWindow(const std::string& a_assetDir, const std::string& a_assetUrl);
    ~WebWindow() override;

    bool PumpEvents() override;
    PointerSample SamplePointer() override;
    int GetWidth() const override;
    int GetHeight() const override;
    void Render(const Scene& a_scene) override;
    // Keeps the frame for the page under a_path (window.skirmora.screenshots), not as a file.
    bool Screenshot(const std::string& a_path, std::string& a_error) override;
    bool IsHeadless() const override { return false; }
    void OverridePointer(const PointerSample& a_sample) override { m_override = a_sample; }
    void ReleaseOverride() override { m_override.reset(); }
    std::string TakeTypedKeys() override;
    void SetTitle(const std::string& a_title) override;
    float MeasureText(const std::string& a_text, float a_linePx) override;
    // Escape and the back gesture; Alt+Enter is the page's own (only a key handler may go fullscreen).
    std::vector<Key> TakeKeys() override;
    // The page hidden or out of focus (the page tracks both).
    bool IsAway() const override;

    // Off: frames run without drawing (the automation's fast-forward draws only its last frame).
    void SetDrawing(bool a_on) { m_drawing = a_on; }

private:
    std::unique_ptr<WebRenderer> m_renderer;
    PointerTracker m_pointer;
    std::optional<PointerSample> m_override;
    bool m_drawing = true;
    bool m_hasFrame = false;
};
