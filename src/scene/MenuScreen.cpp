#include "scene/MenuScreen.h"

#include "localisation/LNGText.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "scene/CameraViews.h"
#include "scene/SceneLayers.h"

namespace
{
// One label with a language key, in world units relative to the menu view's centre.
struct MenuLabel
{
    const char* name;
    const char* key;
    Vec3 offset;
    float fontSize;
    Color color;
};

constexpr MenuLabel c_labels[] = {
    {"menu_title", "GAME_TITLE", {0, 34, 10}, 9, {1.0f, 0.85f, 0.35f, 1}},
    {"menu_caption", "MAIN_MENU", {0, 24, 10}, 4, {1, 1, 1, 1}},
    {"menu_credits", "MENU_CREDITS", {0, -42, 10}, 2, {0.8f, 0.8f, 0.8f, 1}},
};
} // namespace

void MenuScreen::Build(Scene& a_scene)
{
    const Vec3 centre{CameraViews::c_menu.x, CameraViews::c_menu.y, 0};
    SceneObject* root = a_scene.CreateObject("MenuScreen");
    root->SetPosition(centre);

    for (const MenuLabel& l : c_labels)
    {
        SceneObject* o = a_scene.CreateObject(l.name, root);
        o->SetLocalPosition(l.offset);
        o->SetLayer(SceneLayers::c_ui);
        auto* label = o->AddComponent<TextLabel>();
        label->m_fontSize = l.fontSize;
        label->m_color = l.color;
        label->m_alignment = TextAlign::eCenter;
        label->m_boxSize = {50, l.fontSize * 1.5f};
        o->AddComponent<LNGText>()->m_lngKey = l.key;
    }
}
