// The video and input seam: a window (or none) that draws the scene through the main camera and
// samples the pointer. HeadlessWindow draws nothing and takes its pointer from the automation.
#pragma once

#include <string>
#include <vector>

#include "platform/InputState.h"

class Scene;

struct WindowPlacement
{
    int x = 0, y = 0, width = 0, height = 0;
};

class Window
{
public:
    virtual ~Window() = default;
    // Handles pending window events; false once the player closed the window.
    virtual bool PumpEvents() = 0;
    virtual PointerSample SamplePointer() = 0;
    // Drawable size in pixels.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void Render(const Scene& a_scene) = 0;
    // Writes the last drawn frame as PNG; false with a reason when it cannot.
    virtual bool Screenshot(const std::string& a_path, std::string& a_error) = 0;
    // Real windows pace frames by the clock; a headless one runs as fast as it can.
    virtual bool IsHeadless() const = 0;
    // The automation's pointer: overrides the device's until ReleaseOverride.
    virtual void OverridePointer(const PointerSample& a_sample) = 0;
    virtual void ReleaseOverride() = 0;
    // The display's refresh rate in Hz, 0 when unknown.
    virtual int GetRefreshRate() const { return 0; }
    // Keys typed since the last call, as characters (a replay's controls) (' ', '1', ...); only a window has any.
    virtual std::string TakeTypedKeys() { return {}; }
    virtual void SetTitle(const std::string& a_title) { (void)a_title; }
    // Width in pixels of a line of text at a_linePx line height, as this window's drawing measures it
    // (for layout checks). Without fonts: an estimate from the characters.
    virtual float MeasureText(const std::string& a_text, float a_linePx);
    // Keys pressed since the last call, in order. A window without a keyboard has none.
    virtual std::vector<Key> TakeKeys() { return {}; }
    virtual void ToggleFullscreen() {}
    virtual bool IsFullscreen() const { return false; }
    // Where a desktop window stands and how big it is (screen coordinates); false where the
    // platform places the window itself.
    virtual bool GetPlacement(WindowPlacement& a_placement) const
    {
        (void)a_placement;
        return false;
    }
    // Whether the player is away: the window hidden, minimised or out of focus, the page in the
    // background. No game frames run meanwhile.
    virtual bool IsAway() const { return false; }
};
