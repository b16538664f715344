/*
 * Builds the popup screen at the popup view, a message template over the in-game view, and the
 * question dialog and tap shield that hang on the main camera. The objects are made once with
 * empty texts, apart from the OK label, and handed over as handles: the menu gets the parts it
 * drives, ConfirmPopup the parts of the dialog. Taps run back the other way, from a ClickHandler
 * through a handle to the menu or to ConfirmPopup, and do nothing if that handle no longer
 * resolves.
 */
#include "scene/PopupScreen.h"

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/SpriteView.h"
#include "presentation/ChangeSortingLayer.h"
#include "presentation/ConfirmPopup.h"
#include "scene/MenuScreen.h"

#include "campaign/GUIMainMenu.h"
#include "localisation/LNG.h"
#include "localisation/LNGText.h"
#include "platform/ClickHandler.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "presentation/AnimatedMessage.h"
#include "presentation/TextAnim.h"
#include "scene/CameraViews.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"

// The main camera has to exist before this runs, because the dialog and the shield become its
// children.
void PopupScreen::Build(Scene& a_scene, GUIMainMenu& a_menu)
{
    // The tap lambdas outlive this call, so they copy this handle instead of keeping the reference
    // a_menu.
    Handle<GUIMainMenu> menu = a_menu.GetObject().GetComponentHandle<GUIMainMenu>();
    const Vec3 view{CameraViews::c_popup.x, CameraViews::c_popup.y, 0};
    SceneObject* root = a_scene.CreateObject("PopupScreen");
    root->SetPosition(view);

    // The card is 54 high around y 2 and so reaches from -25 to 29. The band below is 9 high
    // around 24.5, from 20 to 29, which puts it flush with the card's top; move or resize one and
    // the other has to follow.
    SceneObject* panel =
        SceneParts::Panel(a_scene, "popup_panel", root, {0, 2, 1}, {50, 54}, {0.10f, 0.12f, 0.16f, 0.96f});
    // A tap on the card while the text still spells itself out shows all of it.
    panel->SetLayer(SceneLayers::c_ui);
    // Panel makes only a sprite, so the collider that catches the tap is added here, in the card's
    // own size. It sits at z 1, behind the OK button's collider at z 0.
    panel->AddComponent<BoxCollider>()->m_size = {50, 54, 0.2f};
    panel->AddComponent<ClickHandler>()->m_onClick = [menu]
    {
        if (GUIMainMenu* m = menu.Get())
            if (TextAnim* txt = m->m_popupTxt.Get()) txt->ShowAll();
    };
    SceneParts::Panel(a_scene, "popup_band", root, {0, 24.5f, 0.9f}, {50, 9}, {0.55f, 0.42f, 0.18f, 1});
    TextLabel* caption = SceneParts::Label(a_scene, "popup_caption", root, "", {0, 24.5f, 0}, 4.5f, {46, 7});
    caption->m_color = {1.0f, 0.92f, 0.6f, 1};
    a_menu.m_popupCaption = caption->GetObject().GetComponentHandle<TextLabel>();

    TextLabel* body = SceneParts::Label(a_scene, "popup_body", root, "", {0, 3, 0}, 3.0f, {44, 30});
    // The animation sits on the label's own object, and the menu gets a handle to it rather than
    // to the label, as it does for the caption.
    body->GetObject().AddComponent<TextAnim>();
    a_menu.m_popupTxt = body->GetObject().GetComponentHandle<TextAnim>();

    SceneObject* ok = SceneParts::Button(a_scene, "BtnBackToIngame", root, "gui_button_action", {0, -18, 0},
                                         {16, 7}, SceneLayers::c_ui);
    TextLabel* okText =
        SceneParts::Label(a_scene, "popup_ok_text", ok, LNG::Get("POPUP_OK"), {0, 0, -0.1f}, 3.5f, {14, 5});
    // The label gets its text in the current language right away; the key stays with it so that
    // the caption is not tied to that language.
    okText->GetObject().AddComponent<LNGText>()->m_lngKey = "POPUP_OK";
    okText->m_color = {1, 1, 1, 1};
    ok->GetComponent<ClickHandler>()->m_onClick = [menu]
    {
        if (GUIMainMenu* m = menu.Get()) m->BtnBackToIngame();
    };
    a_menu.m_btnPopupOk = ok->GetHandle();

    // The short message, shown over the map; a template, so it stays inactive.
    SceneObject* message = a_scene.CreateObject("animated_message");
    message->SetActive(false);
    // The object has no parent, so this is a world position: 18 units above the in-game view's
    // centre, not near the popup screen built above.
    message->SetPosition({CameraViews::c_ingame.x, CameraViews::c_ingame.y + 18, -2});
    message->AddComponent<AnimatedMessage>();
    TextLabel* msgText =
        SceneParts::Label(a_scene, "animated_message_text", message, "", {0, 0, 0}, 8, {50, 10});
    msgText->m_color = {1.0f, 0.95f, 0.55f, 1};
    // The last of the sorting layers, so the message draws over the sprites and texts of the other
    // five.
    msgText->m_sortingLayer = "Overlay";
    a_menu.m_messageTemplate = message->GetHandle();

    BuildDialog(a_scene, a_menu);
}

namespace
{
// The dialog is laid out in the design's units around the camera's centre.
constexpr float c_dialogZ = 4; // in front of every screen, behind the input shield
const Vec2 c_dialogSize{48, 54};
// The band is 9 high, so it ends at 22.5 + 4.5 = 27, exactly the top of the 54 high card.
constexpr float c_dialogBandY = 22.5f;
const Vec2 c_dialogButtonSize{20, 7};
constexpr float c_dialogButtonY = -20;
// Half the distance between the two buttons. With a width of 20 each spans 1.5 to 21.5 on its
// side: a gap of 3 in the middle and 2.5 left to the card's edge at 24.
constexpr float c_dialogButtonX = 11.5f;
constexpr Color c_dialogDim{0, 0, 0, 0.6f};
constexpr Color c_dialogCard{0.10f, 0.12f, 0.16f, 0.98f};
constexpr Color c_dialogBand{0.55f, 0.42f, 0.18f, 1};
// Far beyond any screen shape: the blocker and the shield cover the whole view.
const Vec2 c_coverSize{400, 400};

// The dialog lies above every screen: its sprites, built like any other, move to the top layer.
void ToOverlay(SceneObject& a_root)
{
    // Only what already hangs below a_root is found, so this has to run after the last part of the
    // dialog is built. The layer alone changes; the sorting orders still stack the parts among
    // themselves.
    std::vector<SpriteView*> sprites;
    a_root.GetComponentsInChildren(sprites, true);
    for (SpriteView* v : sprites)
        v->GetObject().AddComponent<ChangeSortingLayer>()->m_newLayer = "Overlay";
    // Labels take the layer directly, without a component that has to start first.
    std::vector<TextLabel*> labels;
    a_root.GetComponentsInChildren(labels, true);
    for (TextLabel* l : labels)
        l->m_sortingLayer = "Overlay";
}
} // namespace

void PopupScreen::BuildDialog(Scene& a_scene, GUIMainMenu& a_menu)
{
    Camera* cam = a_scene.GetMainCamera();
    // Without a main camera neither the dialog nor the shield is built, and the menu's handles to
    // them stay as they were.
    if (!cam) return;
    SceneObject* holder = a_scene.CreateObject("ConfirmPopup", &cam->GetObject());
    holder->SetLocalPosition({0, 0, c_dialogZ});
    auto* popup = holder->AddComponent<ConfirmPopup>();
    popup->m_designOrthoSize = CameraViews::c_orthoSize;

    // The popup component sits on the holder and the dialog is a child, so hiding the dialog does
    // not switch off the component that has to show it again.
    SceneObject* dialog = a_scene.CreateObject("confirm_dialog", holder);
    SceneObject* blocker =
        SceneParts::Panel(a_scene, "confirm_blocker", dialog, {0, 0, 0.5f}, c_coverSize, c_dialogDim);
    // The blocker has a collider but no click handler. It lies at z 0.5, behind the buttons at 0,
    // so a tap beside them meets it before the screen underneath.
    blocker->SetLayer(SceneLayers::c_ui);
    blocker->AddComponent<BoxCollider>()->m_size = {c_coverSize.x, c_coverSize.y, 0.2f};
    // The dialog stacks by these orders: blocker -2, card -1, band 0, texts 3. Panel gives each
    // sprite the same order, so they are set one by one.
    blocker->GetComponent<SpriteView>()->m_sortingOrder = -2;
    SceneParts::Panel(a_scene, "confirm_card", dialog, {0, 0, 0.3f}, c_dialogSize, c_dialogCard)
        ->GetComponent<SpriteView>()
        ->m_sortingOrder = -1;
    SceneParts::Panel(a_scene, "confirm_band", dialog, {0, c_dialogBandY, 0.2f}, {c_dialogSize.x, 9},
                      c_dialogBand)
        ->GetComponent<SpriteView>()
        ->m_sortingOrder = 0;
    TextLabel* caption = SceneParts::Label(a_scene, "confirm_caption", dialog, "", {0, c_dialogBandY, 0}, 4,
                                           {c_dialogSize.x - 4, 7});
    caption->m_color = {1.0f, 0.92f, 0.6f, 1};
    caption->m_sortingOrder = 3;
    TextLabel* body =
        SceneParts::Label(a_scene, "confirm_body", dialog, "", {0, 1.5f, 0}, 2.4f, {c_dialogSize.x - 5, 32});
    body->m_color = MenuScreen::c_text;
    body->m_sortingOrder = 3;

    Handle<ConfirmPopup> handle = holder->GetComponentHandle<ConfirmPopup>();
    // This helper is used only within the function and may capture by reference; the tap lambda it
    // installs lives on and copies the handle and the member pointer.
    auto button = [&](const char* a_name, float a_x, const Color& a_face, void (ConfirmPopup::*a_answer)())
    {
        SceneObject* b = MenuScreen::TextButton(a_scene, a_name, dialog, "", {a_x, c_dialogButtonY, 0},
                                                c_dialogButtonSize, a_face, 1);
        // The empty key above leaves the button without a caption, so this label takes the usual
        // "<name>_text" name. Its handle goes to the popup below.
        TextLabel* text = SceneParts::Label(a_scene, std::string(a_name) + "_text", b, "", {0, 0, -0.1f},
                                            2.8f, {c_dialogButtonSize.x - 1, c_dialogButtonSize.y});
        text->m_color = MenuScreen::c_text;
        text->m_sortingOrder = 3;
        b->GetComponent<ClickHandler>()->m_onClick = [handle, a_answer]
        {
            if (ConfirmPopup* p = handle.Get()) (p->*a_answer)();
        };
        return std::pair<SceneObject*, TextLabel*>{b, text};
    };
    const auto [confirm, confirmText] =
        button("BtnConfirm", c_dialogButtonX, MenuScreen::c_buttonPrimary, &ConfirmPopup::Confirm);
    const auto [cancel, cancelText] =
        button("BtnCancel", -c_dialogButtonX, MenuScreen::c_buttonFace, &ConfirmPopup::Cancel);
    ToOverlay(*dialog); // stays shown until the popup's first frame, so that these start with it

    popup->m_dialog = dialog->GetHandle();
    popup->m_btnConfirm = confirm->GetHandle();
    popup->m_btnCancel = cancel->GetHandle();
    popup->m_caption = caption->GetObject().GetComponentHandle<TextLabel>();
    popup->m_body = body->GetObject().GetComponentHandle<TextLabel>();
    popup->m_confirmText = confirmText->GetObject().GetComponentHandle<TextLabel>();
    popup->m_cancelText = cancelText->GetObject().GetComponentHandle<TextLabel>();
    // The offset the buttons were built with: confirm at +11.5, cancel at -11.5.
    popup->m_pairX = c_dialogButtonX;
    a_menu.m_confirmPopup = handle;

    // While the camera glides to a screen, or has only just come to it, that screen takes no taps.
    SceneObject* shield = a_scene.CreateObject("view_input_shield", &cam->GetObject());
    // One unit from the camera against the dialog's four, so while active it covers the dialog as
    // well. It has no sprite and is never seen.
    shield->SetLocalPosition({0, 0, 1});
    shield->SetLayer(SceneLayers::c_ui);
    shield->AddComponent<BoxCollider>()->m_size = {c_coverSize.x, c_coverSize.y, 0.2f};
    // It must start switched off, or it would lie over every screen from the beginning.
    shield->SetActive(false);
    a_menu.m_inputShield = shield->GetHandle();
}
