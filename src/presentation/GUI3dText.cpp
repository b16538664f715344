#include "presentation/GUI3dText.h"

#include "localisation/LNG.h"
#include "platform/Log.h"
#include "platform/MeshText.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace
{
constexpr const char* c_sceneShadowName = "DropShadow"; // a shadow the scene's authors placed by hand
}

void GUI3dText::Start()
{
    GUI3dButton::Start();

    SceneObject& object = GetObject();
    m_textMesh = object.GetComponentHandle<MeshText>();
    m_shadowText.Reset();
    MeshText* mesh = m_textMesh.Get();
    if (!mesh)
    {
        Log::Warning("GUI3dText: " + object.GetName() + " has no mesh text");
        return;
    }
    mesh->m_materialColor = m_color;
    // Looked up once: a later language change does not reach this label.
    if (!m_LNGkey.empty()) mesh->m_text = LNG::Get(m_LNGkey);
    if (m_dropShadow) CreateShadow();
}

void GUI3dText::Update()
{
    ProgressAnimation();
    if (!m_dropShadow) return;
    const MeshText* mesh = m_textMesh.Get();
    MeshText* shadow = m_shadowText.Get();
    if (mesh && shadow) shadow->m_text = mesh->m_text;
}

void GUI3dText::CreateShadow()
{
    SceneObject& label = GetObject();
    Scene& scene = GetScene();
    if (SceneObject* old = label.FindChild(c_sceneShadowName)) scene.DestroyImmediate(old);

    // A twin beside the label, so that keeping its world size below gives it the label's size.
    SceneObject* shadow = scene.Instantiate(label, label.GetParent());
    // Gone before it could start: no shadow of its own, no click animation.
    shadow->RemoveComponent(shadow->GetComponent<GUI3dText>());
    // Only the copy itself: its children keep their layers (a child with a collider stays clickable).
    shadow->SetLayer(c_ignoreRaycastLayer);
    MeshText* shadowMesh = shadow->GetComponent<MeshText>();
    if (shadowMesh)
    {
        shadowMesh->m_materialColor = m_shadowColor;
        // A child is drawn after its parent at the same order: one lower keeps it behind the text.
        if (const MeshText* own = m_textMesh.Get()) shadowMesh->m_sortingOrder = own->m_sortingOrder - 1;
    }
    shadow->SetParent(&label, true);
    shadow->SetLocalRotation(Quat::Identity());
    shadow->SetLocalPosition(m_shadowOffset);
    m_shadowText = shadow->GetComponentHandle<MeshText>();
}
