// A clickable mesh-text label: tinted, its text looked up by language key once at creation, with
// an optional drop shadow that follows the label and mirrors its text.
#pragma once

#include <memory>
#include <string>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "presentation/GUI3dButton.h"

class MeshText;

class GUI3dText : public GUI3dButton
{
public:
    // Editor-set.
    Color m_color = Color::White();
    bool m_dropShadow = false;
    Color m_shadowColor = Color::Black();
    Vec3 m_shadowOffset{-1, -2, 0}; // in the label's local space
    std::string m_LNGkey;           // empty: keep the scene's text

    // GUI3dButton's Clone would slice a label down to a plain button.
    std::shared_ptr<Component> Clone() const override { return std::make_shared<GUI3dText>(*this); }
    unsigned GetCallbacks() const override { return CallbacksOf<GUI3dText>(); }

    void Start() override;
    void Update() override;

private:
    void CreateShadow();

    // The shadow is a child: it goes with the label, or earlier if someone destroys it.
    Handle<MeshText> m_textMesh;
    Handle<MeshText> m_shadowText;
};
