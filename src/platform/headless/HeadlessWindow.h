// No window: a fixed-size screen whose pointer is whatever the automation sets.
#pragma once

#include "platform/Window.h"

class HeadlessWindow : public Window
{
public:
    HeadlessWindow(int a_width, int a_height) : m_width(a_width), m_height(a_height) {}
    bool PumpEvents() override { return true; }
    PointerSample SamplePointer() override { return m_pointer; }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    void Render(const Scene&) override {}
    bool Screenshot(const std::string&, std::string& a_error) override
    {
        a_error = "screenshots need a window: drawing is not available in headless mode";
        return false;
    }
    bool IsHeadless() const override { return true; }
    void OverridePointer(const PointerSample& a_sample) override { m_pointer = a_sample; }
    void ReleaseOverride() override { m_pointer = {}; }
    // Nothing to fill, but the switch is remembered so that scripts can see it.
    void ToggleFullscreen() override { m_fullscreen = !m_fullscreen; }
    bool IsFullscreen() const override { return m_fullscreen; }

private:
    int m_width, m_height;
    PointerSample m_pointer;
    bool m_fullscreen = false;
};
