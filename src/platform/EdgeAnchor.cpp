/*
 * Shifts an object, and stretches it if asked, by the extra space the camera shows beyond the
 * design. Start records the object's position and sizes and the half size of the screen above it.
 * Place runs from there and from every LateUpdate, and works out anchored positions and sizes from
 * those records, not from the current values, so repeated changes do not add up. Whatever stands
 * at Start therefore counts as the design.
 */
#include "platform/EdgeAnchor.h"

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/ClipArea.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/SpriteView.h"

void EdgeAnchor::Start()
{
    // A copy of an anchored object made its child (a drop shadow) rides with it already.
    if (const SceneObject* parent = GetObject().GetParent())
        if (const EdgeAnchor* p = parent->GetComponent<EdgeAnchor>();
            p && p->m_edge.x == m_edge.x && p->m_edge.y == m_edge.y && p->m_grow.x == m_grow.x &&
            p->m_grow.y == m_grow.y && (m_edge.x != 0 || m_edge.y != 0))
        {
            // The child inherits the parent's shift, so anchoring it too would move it twice.
            SetEnabled(false);
            return;
        }
    m_startPos = GetObject().GetLocalPosition();
    if (const SpriteView* view = GetObject().GetComponent<SpriteView>()) m_startSize = view->m_size;
    if (const BoxCollider* box = GetObject().GetComponent<BoxCollider>())
        m_startBox = {box->m_size.x, box->m_size.y};
    if (const ClipArea* clip = GetObject().GetComponent<ClipArea>()) m_startClip = clip->m_size;
    for (const SceneObject* o = GetObject().GetParent(); o; o = o->GetParent())
        if (const ClipArea* clip = o->GetComponent<ClipArea>(); clip && clip->m_screen)
        {
            const Vec3 scale = o->GetLossyScale();
            m_designHalf = {clip->m_size.x * 0.5f * scale.x, clip->m_size.y * 0.5f * scale.y};
            break;
        }
    Place();
}

void EdgeAnchor::LateUpdate()
{
    Place();
}

void EdgeAnchor::Place()
{
    const Camera* camera = GetScene().GetMainCamera();
    if (!camera) return;
    const Vec2 growth = camera->GetGrowth();
    // A growth of 1 is the design itself. With a half height of 5 and a growth of 1.2, extra.y is
    // 1, and an edge of 1 moves the object up by 1.
    const Vec2 extra{m_designHalf.x * (growth.x - 1), m_designHalf.y * (growth.y - 1)};
    const Vec2 offset{m_edge.x * extra.x, m_edge.y * extra.y};
    // While the result is unchanged nothing is written, so positions and sizes set elsewhere stand
    // until the screen's shape changes.
    if (offset.x == m_offset.x && offset.y == m_offset.y && extra.x == m_extra.x && extra.y == m_extra.y)
        return;
    m_offset = offset;
    m_extra = extra;
    if (m_grow.x != 0 || m_grow.y != 0)
    {
        const Vec3 scale = GetObject().GetLossyScale();
        // Doubled because both sides grow, and divided because sizes are local while extra is in
        // world units: grow 1, extra 1 and scale 0.5 add 4.
        const Vec2 more{2 * m_grow.x * extra.x / scale.x, 2 * m_grow.y * extra.y / scale.y};
        if (SpriteView* view = GetObject().GetComponent<SpriteView>())
            view->m_size = {m_startSize.x + more.x, m_startSize.y + more.y};
        if (BoxCollider* box = GetObject().GetComponent<BoxCollider>())
            box->m_size = {m_startBox.x + more.x, m_startBox.y + more.y, box->m_size.z};
        if (ClipArea* clip = GetObject().GetComponent<ClipArea>())
            clip->m_size = {m_startClip.x + more.x, m_startClip.y + more.y};
    }
    // In the parent's units: the parent may be scaled.
    const SceneObject* parent = GetObject().GetParent();
    const Vec3 parentScale = parent ? parent->GetLossyScale() : Vec3(1, 1, 1);
    // Only the anchored axes: others may be placed by other components (the aspect shift).
    Vec3 pos = GetObject().GetLocalPosition();
    if (m_edge.x != 0) pos.x = m_startPos.x + offset.x / parentScale.x;
    if (m_edge.y != 0) pos.y = m_startPos.y + offset.y / parentScale.y;
    GetObject().SetLocalPosition(pos);
}
