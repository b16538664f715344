/*
 * Turns raw pointer samples into run events, and events back into the pointer the game sees. Track
 * only compares a sample with the stored state and reports the differences; that state changes in
 * Apply, so the events of one Track must be applied before the next, or the same press is reported
 * again. GetSample scales the stored design point to the stored screen size, so the game gets the
 * rounded position and not the raw one.
 */
#include "platform/RunInput.h"

#include <algorithm>
#include <cmath>

namespace
{
// 540 pixels on a screen 720 wide give 0.75 * 1080 = 810 units. Points outside the window are
// clamped to its edge, and a_design itself is a possible result.
int32_t ToDesign(float a_pixels, int a_size, int32_t a_design)
{
    if (a_size <= 0) return 0;
    const double v = std::round(static_cast<double>(a_pixels) / a_size * a_design);
    return static_cast<int32_t>(std::clamp(v, 0.0, static_cast<double>(a_design)));
}

float ToPixels(int32_t a_design, int a_size, int32_t a_designSize)
{
    // Double, then one rounding to float: the same value on every build.
    return static_cast<float>(static_cast<double>(a_design) * a_size / a_designSize);
}
} // namespace

std::vector<RunEvent> RunInput::Track(int64_t a_frame, const PointerSample& a_raw, int a_width,
                                      int a_height) const
{
    std::vector<RunEvent> out;
    // The screen event goes first, because the points after it are already scaled to the new size.
    if (a_width > 0 && a_height > 0 && (a_width != m_width || a_height != m_height))
        out.push_back({a_frame, RunEvent::eScreen, a_width, a_height, {}});
    // A size of zero or less keeps the last known one.
    const int w = a_width > 0 ? a_width : m_width, h = a_height > 0 ? a_height : m_height;
    const int32_t x = ToDesign(a_raw.position.x, w, RunRecord::c_designWidth);
    const int32_t y = ToDesign(a_raw.position.y, h, RunRecord::c_designHeight);
    const bool moved = x != m_x || y != m_y;
    if (a_raw.primary && !m_primary)
        out.push_back({a_frame, RunEvent::ePress, x, y, {}});
    else if (!a_raw.primary && m_primary)
        out.push_back({a_frame, RunEvent::eRelease, x, y, {}});
    if (a_raw.secondary && !m_secondary)
        out.push_back({a_frame, RunEvent::eSecondaryPress, x, y, {}});
    else if (!a_raw.secondary && m_secondary)
        out.push_back({a_frame, RunEvent::eSecondaryRelease, x, y, {}});
    // A press or release carries the point itself, so a move is added only when no button changed
    // and one is held.
    if (out.empty() || out.back().kind == RunEvent::eScreen)
        if (moved && a_raw.primary == m_primary && a_raw.secondary == m_secondary &&
            (m_primary || m_secondary))
            out.push_back({a_frame, RunEvent::eMove, x, y, {}});
    return out;
}

void RunInput::Apply(const RunEvent& a_event)
{
    switch (a_event.kind)
    {
    case RunEvent::ePress:
    case RunEvent::eRelease:
    case RunEvent::eSecondaryPress:
    case RunEvent::eSecondaryRelease:
    case RunEvent::eMove:
        m_x = a_event.a;
        m_y = a_event.b;
        if (a_event.kind == RunEvent::ePress) m_primary = true;
        if (a_event.kind == RunEvent::eRelease) m_primary = false;
        if (a_event.kind == RunEvent::eSecondaryPress) m_secondary = true;
        if (a_event.kind == RunEvent::eSecondaryRelease) m_secondary = false;
        break;
    case RunEvent::eKey:
        // Key releases are dropped, and the range check stops a number read from a record from
        // becoming a Key past the last one.
        if (a_event.b == 1 && a_event.a >= 0 && a_event.a <= static_cast<int32_t>(Key::eClose))
            m_keys.push_back(static_cast<Key>(a_event.a));
        break;
    case RunEvent::eScreen:
        m_width = a_event.a;
        m_height = a_event.b;
        break;
    default:
        break;
    }
}

PointerSample RunInput::GetSample() const
{
    PointerSample s;
    s.position = {ToPixels(m_x, m_width, RunRecord::c_designWidth),
                  ToPixels(m_y, m_height, RunRecord::c_designHeight)};
    s.primary = m_primary;
    s.secondary = m_secondary;
    return s;
}
