// A scene-object button that grows and shrinks back when clicked, and at creation shifts sideways
// so that the layout fits screens of another aspect ratio.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class GUI3dMaster;

class GUI3dButton : public ComponentT<GUI3dButton>
{
public:
    // Editor-set.
    float m_clickAnimSize = 1.5f;
    bool m_changePosOnRatioChange = true;

    void Start() override;
    void Update() override;
    // "Animate" is how the 3D button layer tells the hit object it was clicked.
    bool OnMessage(const std::string& a_name, const std::string& a_arg) override;

    // Starts (or restarts, from the current size) the growing phase of the click animation.
    void Animate() { m_animate = true; }
    bool IsAnimating() const { return m_animPlaying; }
    // One frame of the click animation: half the remaining gap, whatever the frame time.
    void ProgressAnimation();

private:
    static constexpr float c_closeEnough = 1e-5f; // squared scale distance

    float m_startX = 0;
    Vec3 m_StartScale{1, 1, 1};
    Handle<GUI3dMaster> m_guimaster;
    bool m_animate = false;
    bool m_animPlaying = false;
};
