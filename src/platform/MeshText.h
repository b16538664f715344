// Plain 3D text (no tags), tinted by its renderer's material colour.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TextLabel.h"

class MeshText : public ComponentT<MeshText>
{
public:
    std::string m_text;
    Color m_materialColor;     // the tint
    float m_characterSize = 1; // line height in world units
    TextAlign m_alignment = TextAlign::eCenter;
    std::string m_sortingLayer = "UI";
    int m_sortingOrder = 0;
};
