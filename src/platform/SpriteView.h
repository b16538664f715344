// Draws one sprite of the packaged art with a tint, on a named sorting layer and order.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

class SpriteView : public ComponentT<SpriteView>
{
public:
    std::string m_sprite; // sprite name, e.g. "chars_heads_12"; empty draws nothing
    Color m_color;        // tint
    std::string m_sortingLayer = "Default";
    int m_sortingOrder = 0;
    bool m_flipX = false;
    bool m_flipY = false;
    int m_drawQueue = 3000; // the renderer's own material copy's queue number
    Vec2 m_size{1, 1};      // world units at scale 1
};
