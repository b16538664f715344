#include "presentation/Rotate.h"

#include "platform/Random.h"
#include "platform/Scene.h"

void Rotate::Start()
{
    // One factor for all three axes, so the spin keeps its axis.
    const float factor = Random::Range(1 - m_randomizePercent / 2, 1 + m_randomizePercent / 2);
    m_rotationPerSec *= factor;
}

void Rotate::Update()
{
    SceneObject& self = GetObject();
    const float dt = GetScene().GetTime().deltaTime;
    self.SetLocalRotation(self.GetLocalRotation() * Quat::Euler(m_rotationPerSec * dt));
}
