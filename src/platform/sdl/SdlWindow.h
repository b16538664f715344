// The real window: SDL2 drawing, text and pointer behind the Window seam.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/PointerTracker.h"
#include "platform/Window.h"

struct WindowConfig
{
    std::string title = "Skirmora";
    // The desktop ties the window to its menu entry and icon by this name (X11's WM_CLASS, Wayland's
    // app id): the installed .desktop file's name without ".desktop".
    std::string desktopId = "org.skirmora.Skirmora";
    int width = 540; // requested size in screen coordinates; scaled down to fit the display
    int height = 960;
    bool sizeGiven = false; // --window: use exactly this size
    bool fullscreen = false;
    // Where the window stood last time (screen coordinates); used when placeGiven is set.
    bool placeGiven = false;
    int x = 0, y = 0;
    bool vsync = true;    // let presenting wait for the display (ignored by the software renderer)
    std::string assetDir; // packaged art and fonts
    // SDL's offscreen video driver, whatever SDL_VIDEODRIVER says: no display, software drawing,
    // exactly the size asked for. Headless runs draw their screenshots this way.
    bool offscreen = false;
};

// A window, or nullptr with the reason in a_error (no display, no driver).
std::unique_ptr<Window> CreateSdlWindow(const WindowConfig& a_config, std::string& a_error);

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
class SdlRenderer;

class SdlWindow : public Window
{
public:
    // Takes ownership; SDL stays initialised while the window lives. Without a renderer it draws in
    // software into the window's surface (see m_canvas).
    SdlWindow(SDL_Window* a_window, SDL_Renderer* a_renderer, const std::string& a_assetDir,
              bool a_vsync = true);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool PumpEvents() override;
    PointerSample SamplePointer() override;
    int GetWidth() const override;
    int GetHeight() const override;
    void Render(const Scene& a_scene) override;
    bool Screenshot(const std::string& a_path, std::string& a_error) override;
    bool IsHeadless() const override { return false; }
    int GetRefreshRate() const override;
    void OverridePointer(const PointerSample& a_sample) override { m_override = a_sample; }
    void ReleaseOverride() override { m_override.reset(); }
    std::string TakeTypedKeys() override { return std::exchange(m_typed, {}); }
    void SetTitle(const std::string& a_title) override;
    float MeasureText(const std::string& a_text, float a_linePx) override;
    std::vector<Key> TakeKeys() override;
    void ToggleFullscreen() override;
    bool IsFullscreen() const override;
    bool GetPlacement(WindowPlacement& a_placement) const override;
    // Minimised, hidden or out of focus, as the window's events last said.
    bool IsAway() const override { return m_minimised || m_hidden || m_unfocused; }

    // Gets the path of every file the player drops on the window.
    std::function<void(const std::string&)> m_onDropFile;

private:
    // Window coordinates to drawable pixels, origin at the bottom left.
    Vec2 ToDrawable(float a_x, float a_y) const;
    // The canvas, its renderer and the scene renderer (whose textures belong to it) at a new size.
    bool MakeCanvas(SDL_Surface* a_screen);

    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    // Software drawing goes into a surface whose pixels the renderer may touch itself, where SDL's
    // blitters are slow: the window's surface, or one of our own copied to it when presenting.
    SDL_Surface* m_canvas = nullptr;
    bool m_ownsCanvas = false;
    std::string m_assetDir;
    bool m_vsync = true;
    // Each frame is drawn here first, so a screenshot reads the finished frame, not a presented buffer.
    SDL_Texture* m_frame = nullptr;
    int m_frameWidth = 0, m_frameHeight = 0;
    bool m_hasFrame = false;
    std::unique_ptr<SdlRenderer> m_sceneRenderer;
    bool m_closed = false;
    std::vector<Key> m_keys;
    bool m_minimised = false, m_hidden = false, m_unfocused = false;

    PointerTracker m_pointer;
    std::optional<PointerSample> m_override;
    std::string m_typed; // characters typed since the last TakeTypedKeys
};
