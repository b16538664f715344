#include "scene/PopupScreen.h"

#include "campaign/GUIMainMenu.h"
#include "localisation/LNGText.h"
#include "platform/ClickHandler.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "presentation/AnimatedMessage.h"
#include "presentation/TextAnim.h"
#include "scene/CameraViews.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"

void PopupScreen::Build(Scene& a_scene, GUIMainMenu& a_menu)
{
    Handle<GUIMainMenu> menu = a_menu.GetObject().GetComponentHandle<GUIMainMenu>();
    const Vec3 view{CameraViews::c_popup.x, CameraViews::c_popup.y, 0};
    SceneObject* root = a_scene.CreateObject("PopupScreen");
    root->SetPosition(view);

    SceneParts::Panel(a_scene, "popup_panel", root, {0, 2, 1}, {50, 54}, {0.10f, 0.12f, 0.16f, 0.96f});
    SceneParts::Panel(a_scene, "popup_band", root, {0, 24.5f, 0.9f}, {50, 9}, {0.55f, 0.42f, 0.18f, 1});
    TextLabel* caption = SceneParts::Label(a_scene, "popup_caption", root, "", {0, 24.5f, 0}, 4.5f, {46, 7});
    caption->m_color = {1.0f, 0.92f, 0.6f, 1};
    a_menu.m_popupCaption = caption->GetObject().GetComponentHandle<TextLabel>();

    TextLabel* body = SceneParts::Label(a_scene, "popup_body", root, "", {0, 3, 0}, 3.0f, {44, 30});
    body->GetObject().AddComponent<TextAnim>();
    a_menu.m_popupTxt = body->GetObject().GetComponentHandle<TextAnim>();

    SceneObject* ok = SceneParts::Button(a_scene, "BtnBackToIngame", root, "gui_button_action", {0, -18, 0},
                                         {16, 7}, SceneLayers::c_ui);
    TextLabel* okText = SceneParts::Label(a_scene, "popup_ok_text", ok, "OK", {0, 0, -0.1f}, 3.5f, {14, 5});
    okText->m_color = {1, 1, 1, 1};
    ok->GetComponent<ClickHandler>()->m_onClick = [menu]
    {
        if (GUIMainMenu* m = menu.Get()) m->BtnBackToIngame();
    };
    a_menu.m_btnPopupOk = ok->GetHandle();

    // The short message, shown over the map; a template, so it stays inactive.
    SceneObject* message = a_scene.CreateObject("animated_message");
    message->SetActive(false);
    message->SetPosition({CameraViews::c_ingame.x, CameraViews::c_ingame.y + 18, -2});
    message->AddComponent<AnimatedMessage>();
    TextLabel* msgText =
        SceneParts::Label(a_scene, "animated_message_text", message, "", {0, 0, 0}, 8, {50, 10});
    msgText->m_color = {1.0f, 0.95f, 0.55f, 1};
    msgText->m_sortingLayer = "Overlay";
    a_menu.m_messageTemplate = message->GetHandle();
}
