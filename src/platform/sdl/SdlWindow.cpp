#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/sdl/SdlRenderer.h"

namespace
{
// Room left for the title bar and frame when the window is fitted to the display.
constexpr int c_decoration = 48;
constexpr const char* c_iconFile = "Icon/gui_icon.png";

// Only what the window started: the sound backend may still hold SDL's audio.
void ShutDownSdl()
{
    IMG_Quit();
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// The requested size, shrunk (keeping its aspect) until it fits the display's usable area.
void FitToDisplay(int& a_width, int& a_height)
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    const float fit = std::min(static_cast<float>(usable.w) / static_cast<float>(a_width),
                               static_cast<float>(usable.h - c_decoration) / static_cast<float>(a_height));
    if (fit >= 1 || fit <= 0) return;
    a_width = std::max(1, static_cast<int>(static_cast<float>(a_width) * fit));
    a_height = std::max(1, static_cast<int>(static_cast<float>(a_height) * fit));
}

// The title bar's and task switcher's picture (tools/make_icon); a window without one still works.
void SetWindowIcon(SDL_Window* a_window, const std::string& a_assetDir)
{
    const std::string path = a_assetDir + "/" + c_iconFile;
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon)
    {
        Log::Warning("SdlWindow: no window icon at " + path + ": " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(a_window, icon);
    SDL_FreeSurface(icon);
}
// A remembered place is only taken while a good part of the title bar lies on some display: the
// monitor it stood on may be gone.
bool IsOnADisplay(int a_x, int a_y, int a_width, int a_height)
{
    constexpr int c_grip = 48;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
    {
        SDL_Rect b;
        if (SDL_GetDisplayUsableBounds(i, &b) != 0) continue;
        const int left = std::max(a_x, b.x), right = std::min(a_x + a_width, b.x + b.w);
        if (right - left >= c_grip && a_y >= b.y && a_y < b.y + b.h - c_grip / 2 && a_height > 0) return true;
    }
    return false;
}
} // namespace

std::unique_ptr<Window> CreateSdlWindow(const WindowConfig& a_config, std::string& a_error)
{
    // With the hint set, SDL takes that driver or fails: it never falls back to another one.
    if (a_config.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Read when the video starts; without them SDL names the window after the program's file. One set
    // by the player's environment wins.
    if (!a_config.desktopId.empty())
    {
        setenv("SDL_VIDEO_X11_WMCLASS", a_config.desktopId.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", a_config.desktopId.c_str(), 0);
    }
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (a_config.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0)
    {
        a_error = std::string("SDL cannot start its video: ") + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that draw nowhere; only take them when asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked) && !a_config.offscreen)
    {
        a_error = "there is no display to open a window on";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (TTF_Init() != 0)
    {
        a_error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        Log::Warning(std::string("SdlWindow: no PNG support, sprites draw as rectangles: ") + IMG_GetError());
    // Smooth scaling for rotated and zoomed art; text is drawn at its own size.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer presents straight to the window: left to itself, SDL would load OpenGL
    // (80 MB with Mesa's llvmpipe) just to copy each finished frame once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    int width = std::max(1, a_config.width), height = std::max(1, a_config.height);
    if (!a_config.sizeGiven && !a_config.offscreen) FitToDisplay(width, height);
    Uint32 flags = a_config.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (a_config.fullscreen && !a_config.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (a_config.placeGiven && !a_config.offscreen && IsOnADisplay(a_config.x, a_config.y, width, height))
    {
        x = a_config.x;
        y = a_config.y;
    }
    SDL_Window* window = SDL_CreateWindow(a_config.title.c_str(), x, y, width, height, flags);
    if (!window)
    {
        a_error = std::string("SDL cannot open a window: ") + SDL_GetError();
        ShutDownSdl();
        return nullptr;
    }
    if (!a_config.offscreen) SetWindowIcon(window, a_config.assetDir);
    // Render targets are required: every frame is drawn into one (see SdlWindow::m_frame).
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                               (a_config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // Offscreen, a GL context would only slow the start and make pictures depend on the GPU.
    SDL_Renderer* renderer = a_config.offscreen ? nullptr : SDL_CreateRenderer(window, -1, accelerated);
    if (!renderer)
    {
        if (!a_config.offscreen)
            Log::Info(std::string("SdlWindow: no accelerated renderer (") + SDL_GetError() +
                      "), drawing in software");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer)
    {
        a_error = std::string("SDL has no renderer for the window: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        ShutDownSdl();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) Log::Info(std::string("SdlWindow: renderer ") + info.name);
    bool vsync = a_config.vsync;
    if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_VSYNC); hint && *hint)
        vsync = SDL_GetHintBoolean(SDL_HINT_RENDER_VSYNC, SDL_TRUE);
    if (info.name && std::string(info.name) == "software")
    {
        // The window's own software renderer draws straight into its surface; the canvas takes over.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    auto result = std::make_unique<SdlWindow>(window, renderer, a_config.assetDir, vsync);
    if (result->GetWidth() <= 0)
    {
        a_error = std::string("SDL cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    return result;
}

SdlWindow::SdlWindow(SDL_Window* a_window, SDL_Renderer* a_renderer, const std::string& a_assetDir,
                     bool a_vsync)
    : m_window(a_window), m_renderer(a_renderer), m_assetDir(a_assetDir), m_vsync(a_vsync)
{
    if (!m_renderer)
    {
        SDL_Surface* screen = SDL_GetWindowSurface(m_window);
        if (!screen || !MakeCanvas(screen))
            Log::Error(std::string("SdlWindow: no software canvas: ") + SDL_GetError());
        return;
    }
    m_sceneRenderer = std::make_unique<SdlRenderer>(a_renderer, a_assetDir);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

SdlWindow::~SdlWindow()
{
    // Textures and fonts go before the renderer and the libraries that made them.
    m_sceneRenderer.reset();
    if (m_frame) SDL_DestroyTexture(m_frame);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_canvas && m_ownsCanvas) SDL_FreeSurface(m_canvas);
    SDL_DestroyWindow(m_window);
    ShutDownSdl();
}

bool SdlWindow::MakeCanvas(SDL_Surface* a_screen)
{
    m_sceneRenderer.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    if (m_canvas && m_ownsCanvas) SDL_FreeSurface(m_canvas);
    m_canvas = nullptr;
    m_hasFrame = false;
    // Drawing straight into the window's surface saves copying every frame; the renderer's
    // darkening needs 8-bit channels at the usual places, else it gets a surface of its own.
    const Uint32 format = a_screen->format->format;
    m_ownsCanvas = format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888;
    m_canvas = m_ownsCanvas
                   ? SDL_CreateRGBSurfaceWithFormat(0, a_screen->w, a_screen->h, 32, SDL_PIXELFORMAT_ARGB8888)
                   : a_screen;
    if (!m_canvas) return false;
    SDL_SetSurfaceBlendMode(m_canvas, SDL_BLENDMODE_NONE);
    m_renderer = SDL_CreateSoftwareRenderer(m_canvas);
    if (!m_renderer)
    {
        if (m_ownsCanvas) SDL_FreeSurface(m_canvas);
        m_canvas = nullptr;
        return false;
    }
    // Presenting paces itself like the window's renderer would (simulated for software).
    SDL_RenderSetVSync(m_renderer, m_vsync ? 1 : 0);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_sceneRenderer = std::make_unique<SdlRenderer>(m_renderer, m_assetDir, m_canvas);
    return true;
}

int SdlWindow::GetWidth() const
{
    if (m_canvas) return m_canvas->w;
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int SdlWindow::GetHeight() const
{
    if (m_canvas) return m_canvas->h;
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

Vec2 SdlWindow::ToDrawable(float a_x, float a_y) const
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(GetWidth()) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(GetHeight()) / static_cast<float>(wh) : 1.0f;
    return {a_x * sx, static_cast<float>(GetHeight()) - a_y * sy};
}

bool SdlWindow::PumpEvents()
{
    // The close button is the game's to answer (it may ask first); a quit without one (a signal,
    // the session ending) closes at once.
    bool closeAsked = false;
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
        switch (e.type)
        {
        case SDL_QUIT:
            if (!closeAsked) m_closed = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_CLOSE:
                closeAsked = true;
                m_keys.push_back(Key::eClose);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                m_minimised = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                m_minimised = false;
                break;
            case SDL_WINDOWEVENT_HIDDEN:
                m_hidden = true;
                break;
            case SDL_WINDOWEVENT_SHOWN:
                m_hidden = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                m_unfocused = true;
                // A button or finger held now may be let go where the window never hears of it.
                m_pointer.ReleaseAll();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                m_unfocused = false;
                break;
            default:
                break;
            }
            break;
        case SDL_DROPFILE:
            if (e.drop.file)
            {
                const std::string path = e.drop.file;
                SDL_free(e.drop.file);
                if (m_onDropFile) m_onDropFile(path);
            }
            break;
        case SDL_KEYDOWN:
        {
            if (e.key.repeat) break;
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE)
                m_keys.push_back(Key::eEscape);
            else if (k == SDLK_AC_BACK)
                m_keys.push_back(Key::eBack);
            else if (k == SDLK_F11 ||
                     ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))
                m_keys.push_back(Key::eF11);
            // Typed characters too, for a replay's controls (space, 1 to 4).
            if (k > 0 && k < 128) m_typed.push_back(static_cast<char>(k));
            break;
        }
        case SDL_MOUSEMOTION:
            // Touches arrive as finger events; SDL's mouse copies of them would count twice.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                m_pointer.MouseMove(
                    ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                               : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                     : -1;
            m_pointer.MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                  ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            // Finger positions are fractions of the window.
            const Vec2 at = {e.tfinger.x * static_cast<float>(GetWidth()),
                             (1.0f - e.tfinger.y) * static_cast<float>(GetHeight())};
            const long long finger = e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN)
                m_pointer.TouchDown(finger, at, SDL_GetNumTouchFingers(e.tfinger.touchId) <= 1);
            else if (e.type == SDL_FINGERUP)
                m_pointer.TouchUp(finger, at);
            else
                m_pointer.TouchMove(finger, at);
            break;
        }
        default:
            break;
        }
    }
    return !m_closed;
}

int SdlWindow::GetRefreshRate() const
{
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void SdlWindow::SetTitle(const std::string& a_title)
{
    SDL_SetWindowTitle(m_window, a_title.c_str());
}

std::vector<Key> SdlWindow::TakeKeys()
{
    std::vector<Key> keys;
    keys.swap(m_keys);
    return keys;
}

void SdlWindow::ToggleFullscreen()
{
    const bool on = !IsFullscreen();
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("SdlWindow: cannot switch fullscreen: ") + SDL_GetError());
}

bool SdlWindow::IsFullscreen() const
{
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool SdlWindow::GetPlacement(WindowPlacement& a_placement) const
{
    // A fullscreen or minimised window says nothing about where the player wants it.
    if ((SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED)) != 0)
        return false;
    SDL_GetWindowPosition(m_window, &a_placement.x, &a_placement.y);
    SDL_GetWindowSize(m_window, &a_placement.width, &a_placement.height);
    return a_placement.width > 0 && a_placement.height > 0;
}

PointerSample SdlWindow::SamplePointer()
{
    return m_override ? *m_override : m_pointer.Take();
}

void SdlWindow::Render(const Scene& a_scene)
{
    if (!m_renderer || m_canvas)
    {
        SDL_Surface* screen = SDL_GetWindowSurface(m_window);
        if (!screen) return;
        // A resized window has a new surface (the old one is gone already).
        const bool stale = !m_canvas || screen->w != m_canvas->w || screen->h != m_canvas->h ||
                           (!m_ownsCanvas && screen != m_canvas);
        if (stale && !MakeCanvas(screen)) return;
        m_sceneRenderer->Draw(a_scene, m_canvas->w, m_canvas->h);
        SDL_RenderPresent(m_renderer);
        if (m_ownsCanvas) SDL_BlitSurface(m_canvas, nullptr, screen, nullptr);
        SDL_UpdateWindowSurface(m_window);
        m_hasFrame = true;
        return;
    }
    const int w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0) return;
    if (!m_frame || w != m_frameWidth || h != m_frameHeight)
    {
        if (m_frame) SDL_DestroyTexture(m_frame);
        m_frame = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        m_frameWidth = w;
        m_frameHeight = h;
        m_hasFrame = false;
        if (!m_frame)
        {
            Log::Error(std::string("SdlWindow: no frame texture: ") + SDL_GetError());
            return;
        }
    }
    SDL_SetRenderTarget(m_renderer, m_frame);
    m_sceneRenderer->Draw(a_scene, w, h);
    SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_RenderCopy(m_renderer, m_frame, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
    m_hasFrame = true;
}

bool SdlWindow::Screenshot(const std::string& a_path, std::string& a_error)
{
    if (!m_hasFrame)
    {
        a_error = "nothing has been drawn yet";
        return false;
    }
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, m_canvas ? m_canvas->w : m_frameWidth,
                                       m_canvas ? m_canvas->h : m_frameHeight, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot)
    {
        a_error = std::string("no memory for the screenshot: ") + SDL_GetError();
        return false;
    }
    bool read = false;
    if (m_canvas)
        read = SDL_BlitSurface(m_canvas, nullptr, shot, nullptr) == 0;
    else
    {
        SDL_SetRenderTarget(m_renderer, m_frame);
        read =
            SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0;
        SDL_SetRenderTarget(m_renderer, nullptr);
    }
    bool saved = false;
    if (!read)
        a_error = std::string("cannot read the frame: ") + SDL_GetError();
    else if (IMG_SavePNG(shot, a_path.c_str()) != 0)
        a_error = "cannot write " + a_path + ": " + IMG_GetError();
    else
        saved = true;
    SDL_FreeSurface(shot);
    return saved;
}

float SdlWindow::MeasureText(const std::string& a_text, float a_linePx)
{
    return m_sceneRenderer ? m_sceneRenderer->MeasureText(a_text, a_linePx)
                           : Window::MeasureText(a_text, a_linePx);
}
