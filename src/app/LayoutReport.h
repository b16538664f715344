// The automation's `layout` report: where every visible text, button, slider and list row lands in
// the window, in window pixels (x right, y down from the top left), as the window's drawing lays
// the text out. Layout checks read it at every screen shape.
#pragma once

#include <nlohmann/json.hpp>

class Scene;
class Window;

class LayoutReport
{
public:
    // {"layout": [{"object", "kind", "rect": [x, y, w, h], "text", "lineHeight"}]}; kind is "text",
    // "button", "slider" or "row"; lineHeight is 0 for anything but a text. A text of several lines
    // gives one entry per line. A rect is cut where a clip area (a scrolled list) hides it, not at
    // the window's edge: what runs off the window shows as doing so.
    static nlohmann::json Layout(Scene& a_scene, Window& a_window);
};
