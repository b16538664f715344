// Pointer input as the game reads it in a frame: buttons pressed, held and released this frame,
// the pointer's screen position (pixels, origin at the bottom left) and the screen size.
#pragma once

#include <vector>

#include "platform/Math.h"

// The keys the game listens to. eClose is the window's close button: the game decides whether to
// ask first, so the window does not close by itself.
enum class Key
{
    eEscape,
    eBack, // a phone's or browser's back gesture
    eF11,  // F11 or Alt+Enter: fullscreen on and off
    eClose
};

struct PointerSample
{
    Vec2 position;
    bool primary = false;   // mouse left / first touch
    bool secondary = false; // mouse right
};

class InputState
{
public:
    // Latches this frame's pointer sample; called by the engine before the frame's callbacks.
    void BeginFrame(const PointerSample& a_sample, int a_screenWidth, int a_screenHeight);

    // a_button: 0 primary, 1 secondary.
    bool GetButtonDown(int a_button) const { return Now(a_button) && !Before(a_button); }
    bool GetButton(int a_button) const { return Now(a_button); }
    bool GetButtonUp(int a_button) const { return !Now(a_button) && Before(a_button); }
    Vec3 GetPointerPosition() const { return {m_now.position.x, m_now.position.y, 0}; }
    int GetScreenWidth() const { return m_width; }
    int GetScreenHeight() const { return m_height; }
    // Keys pressed in this frame, in order.
    void SetKeys(std::vector<Key> a_keys) { m_keys = std::move(a_keys); }
    bool GetKeyDown(Key a_key) const;

private:
    bool Now(int a_button) const { return a_button == 0 ? m_now.primary : m_now.secondary; }
    bool Before(int a_button) const { return a_button == 0 ? m_before.primary : m_before.secondary; }

    PointerSample m_now, m_before;
    int m_width = 1080, m_height = 1920;
    std::vector<Key> m_keys;
};
