// Shows the text of one language key on its object's text label and follows language changes.
#pragma once

#include <string>

#include "platform/Component.h"

class LNGText : public ComponentT<LNGText>
{
public:
    std::string m_lngKey; // editor-set
    std::string m_lng;    // the language the label was filled in; empty until the first frame

    void Update() override;
    void Init();
};
