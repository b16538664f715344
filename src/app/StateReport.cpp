#include "app/StateReport.h"

#include "app/Tapping.h"
#include "localisation/LNG.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/MeshText.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "scene/CameraViews.h"

using nlohmann::json;

std::string StateReport::ViewName(Scene& a_scene)
{
    Camera* cam = a_scene.GetMainCamera();
    if (!cam) return "none";
    const Vec3 pos = cam->GetObject().GetPosition();
    for (const CameraView& v : CameraViews::c_all)
        if (CameraViews::Same(pos, v.position)) return v.name;
    return "moving";
}

json StateReport::State(Scene& a_scene, const std::vector<std::string>& a_sounds)
{
    json s = json::object();
    s["view"] = ViewName(a_scene);
    s["language"] = LNG::m_language;
    s["sounds"] = a_sounds;
    return s;
}

json StateReport::Texts(Scene& a_scene)
{
    json list = json::array();
    a_scene.Walk([&](SceneObject& o) {
        if (!o.IsActiveSelf()) return false;
        if (!Tapping::InView(a_scene, o.GetPosition())) return true;
        if (auto* t = o.GetComponent<TextLabel>(); t && t->IsActiveAndEnabled() && !t->m_text.empty())
            list.push_back({{"object", o.GetName()}, {"text", t->m_text}});
        if (auto* t = o.GetComponent<MeshText>(); t && t->IsActiveAndEnabled() && !t->m_text.empty())
            list.push_back({{"object", o.GetName()}, {"text", t->m_text}});
        return true;
    });
    return {{"texts", list}};
}

json StateReport::Names(Scene& a_scene)
{
    json list = json::array();
    a_scene.Walk([&](SceneObject& o) {
        if (!o.IsActiveSelf()) return false;
        if (Tapping::ScreenPointOf(a_scene, o)) list.push_back(o.GetName());
        return true;
    });
    return {{"names", list}};
}

json StateReport::Prefs()
{
    json all = json::object();
    for (const auto& [key, value] : Prefs::Store().All())
        std::visit([&](const auto& v) { all[key] = v; }, value);
    return {{"prefs", all}};
}
