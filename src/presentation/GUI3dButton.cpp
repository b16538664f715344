#include "presentation/GUI3dButton.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "presentation/GUI3dMaster.h"

void GUI3dButton::Start()
{
    SceneObject& object = GetObject();
    m_StartScale = object.GetLocalScale();
    m_startX = object.GetLocalPosition().x;

    // Once only: a later change of the screen size leaves the button where it is.
    m_guimaster = GetScene().FindComponentHandle<GUI3dMaster>();
    if (const GUI3dMaster* master = m_guimaster.Get(); master && m_changePosOnRatioChange)
    {
        Vec3 pos = object.GetLocalPosition();
        // A camera that keeps the design width on a narrower screen (and grows in height) leaves
        // every button where the design has it; only a wider screen spreads them out.
        float ratio = master->GetRatioMultiplier();
        if (const Camera* camera = GetScene().GetMainCamera(); camera && camera->m_designAspect > 0)
            ratio = std::max(1.0f, ratio);
        pos.x = m_startX * ratio;
        object.SetLocalPosition(pos);
    }
}

void GUI3dButton::Update()
{
    ProgressAnimation();
}

bool GUI3dButton::OnMessage(const std::string& a_name, const std::string& a_arg)
{
    (void)a_arg;
    if (a_name != "Animate") return false;
    Animate();
    return true;
}

void GUI3dButton::ProgressAnimation()
{
    SceneObject& object = GetObject();
    if (m_animate)
    {
        m_animPlaying = true;
        const Vec3 target = m_StartScale * m_clickAnimSize;
        const Vec3 scale = Vec3::Lerp(object.GetLocalScale(), target, 0.5f);
        object.SetLocalScale(scale);
        if ((target - scale).SqrMagnitude() < c_closeEnough) m_animate = false;
        return;
    }
    const float gap = (object.GetLocalScale() - m_StartScale).SqrMagnitude();
    m_animPlaying = gap > c_closeEnough;
    if (m_animPlaying) object.SetLocalScale(Vec3::Lerp(object.GetLocalScale(), m_StartScale, 0.5f));
}
