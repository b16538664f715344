// The 3D button layer: once per frame it casts the pointer ray into the scene and records which
// object was pressed this frame or is held. Everything that reacts to buttons polls it in its late
// frame update and compares the reported object's name with the names it knows.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "scene/SceneLayers.h"

class SceneObject;

class GUI3dMaster : public ComponentT<GUI3dMaster>
{
public:
    // Editor-set: the aspect the scene was laid out for (portrait 9:16), and a log of every hit press.
    int m_designResX = 9;
    int m_designResY = 16;
    bool m_debug = false;

    void Update() override;

    // This frame's objects (nullptr for none): pressed this frame, or held (also in the press frame).
    SceneObject* GetClickedButton() const { return m_buttonClickedGO.Get(); }
    SceneObject* GetRightClickedButton() const { return m_buttonRightClickedGO.Get(); }
    SceneObject* GetHeldButton() const { return m_buttonGO.Get(); }
    SceneObject* GetRightHeldButton() const { return m_buttonRightGO.Get(); }
    // Where the last pointer ray hit; kept until the next hit.
    Vec3 GetButtonPos() const { return m_buttonPos; }
    // How much wider (above 1) or narrower (below 1) the screen is than the design aspect.
    float GetRatioMultiplier() const;

private:
    static constexpr float c_maxRayDistance = 100;

    // Layers 5 and 8; fixed.
    int m_guiLayer = static_cast<int>(SceneLayers::c_guiMask);
    Vec3 m_buttonPos;
    // Slots live one frame; the objects may be destroyed by whoever reads them.
    Handle<SceneObject> m_buttonClickedGO;
    Handle<SceneObject> m_buttonRightClickedGO;
    Handle<SceneObject> m_buttonGO;
    Handle<SceneObject> m_buttonRightGO;
};
