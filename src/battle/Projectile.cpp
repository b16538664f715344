/*
 * Moves a sprite from m_fromPos to m_toPos on a sine arc and destroys its object at the end; both
 * points must be set before Start, which measures the distance Update divides by.
 */
#include "battle/Projectile.h"

#include <cmath>

#include "data/ResourceControl.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"

void Projectile::Start()
{
    SceneObject& self = GetObject();
    m_spriteRen = self.GetComponentHandle<SpriteView>();
    if (SpriteView* view = m_spriteRen.Get()) view->m_sprite = ResourceControl::GetProjectile(m_spriteId);
    m_distance = (m_toPos - m_fromPos).Magnitude();
    if (m_toPos.x < m_fromPos.x)
    {
        const Vec3 e = self.GetRotation().EulerAngles();
        self.SetRotation(Quat::Euler(e.x, 180, e.z));
    }
}

void Projectile::Update()
{
    SceneObject& self = GetObject();
    m_progress += GetScene().GetTime().deltaTime * m_speed;
    // Halfway along a distance of 6, 3 remain, so the lift is sin(pi/2) = 1.
    const Vec3 p = Vec3::Lerp(m_fromPos, m_toPos, MathF::Clamp01(m_progress));
    // A flight of no length has no arc (and no division by zero).
    const float lift = m_distance > 0 ? MathF::Sin((p - m_toPos).Magnitude() / m_distance * MathF::c_pi) : 0.0f;
    self.SetPosition({p.x, p.y + lift, p.z});
    if (m_progress > 1) GetScene().Destroy(&self);
    // Below y 10, lower shots get the higher order: y 2 gives 80, y 3 gives 70.
    if (SpriteView* view = m_spriteRen.Get())
        view->m_sortingOrder = static_cast<int>(std::fabs(self.GetPosition().y * 10 - 100));
}
