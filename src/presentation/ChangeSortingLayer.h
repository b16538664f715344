// Puts its object's renderer on another sorting layer, once.
#pragma once

#include <string>

#include "platform/Component.h"

class ChangeSortingLayer : public ComponentT<ChangeSortingLayer>
{
public:
    std::string m_newLayer; // editor-set sorting layer name

    void Start() override;
};
