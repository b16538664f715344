// The about and privacy links share one text line ("About/Legal     Privacy Policy" in the player's
// language). This keeps the two tap areas over their own words: the line is split at its wide gap
// and each half's width is estimated from its characters, so a short left word and a long right
// one (as in Russian) still send a tap to the link it lands on.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

class SceneObject;
class TextLabel;

class LinkLineFit : public ComponentT<LinkLineFit>
{
public:
    Handle<TextLabel> m_line;
    Handle<SceneObject> m_left;  // tap area of the words before the gap
    Handle<SceneObject> m_right; // and after it
    float m_height = 3;          // of both tap areas

    void LateUpdate() override;

    // Estimated width of a text in line heights: wide (CJK) characters a full one, others half.
    static float EstimateWidth(const std::string& a_text);

private:
    std::string m_fitted; // the text the areas were last fitted to
};
