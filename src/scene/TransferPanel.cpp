/*
 * Builds the page's transfer and phone rows, the panel in front of them and the main page's
 * install button, then hands GUITransfer handles to the parts it has to change. A tap runs a
 * button's ClickHandler, which looks GUITransfer up through a handle and calls the matching method
 * on it, so no transfer logic lives here. The steps depend on each other: the buttons must exist
 * before confirm and cancel lose their language keys and before the drawing orders are raised
 * above the backdrop. The main page must already be in the scene when Build runs, or the install
 * button is left out.
 */
#include "scene/TransferPanel.h"

#include <string>

#include "localisation/LNGText.h"
#include "platform/BoxCollider.h"
#include "platform/ClickHandler.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "presentation/GUITransfer.h"
#include "presentation/Haptics.h"
#include "scene/MenuScreen.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"

namespace
{
constexpr float c_rowY = -27.5f; // Export | Import
constexpr float c_phoneRowY = -34.5f;
// Two buttons 20 wide centred at -11.5 and 11.5 reach from 1.5 to 21.5 on either side, which
// leaves a gap of 3 in the middle.
constexpr float c_columnX = 11.5f;
const Vec2 c_buttonSize{20, 6};
const Vec2 c_hapticsSize{34, 6}; // its caption says the setting too, on one line
constexpr float c_buttonFont = 2.6f;

// The panel, relative to the page; it covers the page's card and takes every tap on it.
constexpr float c_panelY = -8.75f;
// Centred at -8.75 and 67.5 high, the panel runs from 25 down to -42.5. That lower edge equals
// c_rowsBottom in the header, so the two have to change together.
const Vec2 c_panelSize{50, 67.5f};
constexpr float c_panelZ = -2; // in front of the page
constexpr float c_captionY = 21;
constexpr float c_bodyTopY = 17;
const Vec2 c_bodyBox{44, 24};
constexpr float c_bodyFont = 2.0f;
constexpr float c_slotTopY = -8;
// Slots are 4 high, so a step of 4.2 leaves 0.2 between them. The seventh sits at -8 - 6 * 4.2 =
// -33.2 and ends at -35.2, just above the answer row, whose top is at -35.5; an eighth would run
// into it.
constexpr float c_slotStep = 4.2f;
const Vec2 c_slotSize{44, 4};
constexpr float c_slotFont = 1.6f;
// This row covers -17 to -11, where the second and third copy slots also lie, so the import
// choices and a full set of slots cannot be shown together.
constexpr float c_choiceY = -14;
constexpr float c_answerY = -38.5f;
constexpr int c_slotButtons = 7;

const Vec2 c_installSize{30, 2.6f};
constexpr float c_installY = -35.3f; // between the card and the links

// Replaces the button's click callback, so the button must already carry a ClickHandler. The
// callback keeps its own copies of the handle and the call, because it runs long after Build has
// returned.
template <class F> void OnClick(SceneObject* a_button, Handle<GUITransfer> a_handle, F a_call)
{
    a_button->GetComponent<ClickHandler>()->m_onClick = [a_handle, a_call]
    {
        // A tap that comes after GUITransfer is gone finds an empty handle and does nothing.
        if (GUITransfer* t = a_handle.Get()) a_call(*t);
    };
}

// Finds a button's caption by the naming rule "<button name>_text". A button without such a child
// gives an empty handle instead of failing.
Handle<TextLabel> ButtonText(SceneObject* a_button)
{
    SceneObject* text = a_button->FindChild(a_button->GetName() + "_text");
    return text ? text->GetComponentHandle<TextLabel>() : Handle<TextLabel>();
}
} // namespace

void TransferPanel::Build(Scene& a_scene, SceneObject* a_page)
{
    SceneObject* logic = a_scene.CreateObject("GUITransfer");
    auto* transfer = logic->AddComponent<GUITransfer>();
    // The callbacks get this handle; the raw pointer above serves only to fill in fields while
    // Build runs.
    const Handle<GUITransfer> handle = logic->GetComponentHandle<GUITransfer>();
    a_scene.CreateObject("Haptics")->AddComponent<Haptics>();
    transfer->m_page = a_page->GetHandle();

    // The rows.
    SceneObject* exportBtn =
        MenuScreen::TextButton(a_scene, "BtnExport", a_page, "EXPORT", {-c_columnX, c_rowY, 0}, c_buttonSize,
                               MenuScreen::c_buttonFace, c_buttonFont);
    OnClick(exportBtn, handle, [](GUITransfer& t) { t.BtnExport(); });
    SceneObject* importBtn =
        MenuScreen::TextButton(a_scene, "BtnImport", a_page, "IMPORT", {c_columnX, c_rowY, 0}, c_buttonSize,
                               MenuScreen::c_buttonFace, c_buttonFont);
    OnClick(importBtn, handle, [](GUITransfer& t) { t.BtnImport(); });
    // Its text says the state ("Vibration: On"), so it is set by GUITransfer, not by a key.
    SceneObject* haptics = MenuScreen::TextButton(a_scene, "BtnHaptics", a_page, "", {0, c_phoneRowY, 0},
                                                  c_hapticsSize, MenuScreen::c_buttonFace, c_buttonFont);
    TextLabel* hapticsText = SceneParts::Label(a_scene, "BtnHaptics_text", haptics, "", {0, 0, -0.1f}, 2.3f,
                                               MenuScreen::CaptionBox(c_hapticsSize));
    hapticsText->m_color = MenuScreen::c_text;
    // Order 2 stays below the backdrop's 3, so the open panel hides this text.
    hapticsText->m_sortingOrder = 2;
    transfer->m_hapticsText = hapticsText->GetObject().GetComponentHandle<TextLabel>();
    OnClick(haptics, handle, [](GUITransfer& t) { t.BtnHaptics(); });
    TextLabel* storage =
        SceneParts::Label(a_scene, "settings_storage_text", a_page, "", {c_columnX, c_phoneRowY, 0}, 1.7f,
                          {c_buttonSize.x + 2, c_buttonSize.y + 1});
    storage->m_color = MenuScreen::c_dim;
    transfer->m_storageText = storage->GetObject().GetComponentHandle<TextLabel>();

    // The panel.
    SceneObject* panel = a_scene.CreateObject("transfer_panel", a_page);
    panel->SetLocalPosition({0, 0, c_panelZ});
    SceneObject* back = SceneParts::Panel(a_scene, "transfer_backdrop", panel, {0, c_panelY, 0.5f},
                                          c_panelSize, MenuScreen::c_card);
    // Overrides the card colour passed to Panel above. At 0.5 behind the panel's origin the
    // backdrop is still at -1.5 relative to the page, so it lies in front of the page but behind
    // the panel's own buttons.
    back->GetComponent<SpriteView>()->m_color = {0.12f, 0.14f, 0.19f, 1};
    back->GetComponent<SpriteView>()->m_sortingOrder = 3;
    // Taps on the backdrop land here and go no further, to the page below.
    back->SetLayer(SceneLayers::c_ui);
    back->AddComponent<BoxCollider>()->m_size = {c_panelSize.x, c_panelSize.y, 0.2f};
    TextLabel* caption =
        SceneParts::Label(a_scene, "transfer_caption", panel, "", {0, c_captionY, 0}, 3.4f, {44, 4});
    caption->m_color = MenuScreen::c_gold;
    caption->m_sortingOrder = 5;
    // A label is placed by its centre, so half the box is taken off the top edge: 17 - 24 / 2 = 5.
    TextLabel* body = SceneParts::Label(a_scene, "transfer_body", panel, "",
                                        {0, c_bodyTopY - c_bodyBox.y / 2, 0}, c_bodyFont, c_bodyBox);
    body->m_color = MenuScreen::c_text;
    body->m_sortingOrder = 5;
    transfer->m_panel = panel->GetHandle();
    transfer->m_caption = caption->GetObject().GetComponentHandle<TextLabel>();
    transfer->m_body = body->GetObject().GetComponentHandle<TextLabel>();

    // Both lists are filled in step with the loop, so one index names the same slot in
    // m_slotButtons, in m_slotTexts and in the BtnCopyCode call. Each callback copies i and so
    // keeps its own number.
    for (int i = 0; i < c_slotButtons; ++i)
    {
        const std::string name = "BtnCopyCode_" + std::to_string(i);
        SceneObject* slot = MenuScreen::TextButton(a_scene, name, panel, "",
                                                   {0, c_slotTopY - c_slotStep * static_cast<float>(i), 0},
                                                   c_slotSize, MenuScreen::c_buttonFace, c_slotFont);
        TextLabel* text = SceneParts::Label(a_scene, name + "_text", slot, "", {0, 0, -0.1f}, c_slotFont,
                                            {c_slotSize.x - 2, c_slotSize.y});
        text->m_color = MenuScreen::c_text;
        // Set straight to its final order, the usual 2 for a button text plus the 4 added to the
        // other parts below. The raising loop for the slots therefore leaves the texts out.
        text->m_sortingOrder = 6;
        OnClick(slot, handle, [i](GUITransfer& t) { t.BtnCopyCode(i); });
        transfer->m_slotButtons.push_back(slot->GetHandle());
        transfer->m_slotTexts.push_back(text->GetObject().GetComponentHandle<TextLabel>());
    }
    // Makes one of the panel's large buttons. The lambda borrows Build's locals by reference,
    // which is fine while Build runs; the click callback it installs holds only copies of the
    // handle and the method pointer.
    auto button = [&](const char* a_name, const char* a_key, float a_x, float a_y, const Color& a_face,
                      void (GUITransfer::*a_handler)())
    {
        SceneObject* b = MenuScreen::TextButton(a_scene, a_name, panel, a_key, {a_x, a_y, 0}, c_buttonSize,
                                                a_face, c_buttonFont);
        OnClick(b, handle, [a_handler](GUITransfer& t) { (t.*a_handler)(); });
        return b;
    };
    SceneObject* fromFile = button("BtnImportFile", "TRANSFER_FROM_FILE", -c_columnX, c_choiceY,
                                   MenuScreen::c_buttonPrimary, &GUITransfer::BtnImportFile);
    SceneObject* paste = button("BtnPasteCode", "TRANSFER_PASTE_CODE", c_columnX, c_choiceY,
                                MenuScreen::c_buttonPrimary, &GUITransfer::BtnPasteCode);
    // Confirm and cancel, named apart from the popup screen's pair so a script can tell them apart.
    SceneObject* confirm = button("BtnTransferConfirm", "TRANSFER_REPLACE", -c_columnX, c_answerY,
                                  MenuScreen::c_buttonDanger, &GUITransfer::BtnTransferConfirm);
    SceneObject* cancel = button("BtnTransferCancel", "TRANSFER_CANCEL", c_columnX, c_answerY,
                                 MenuScreen::c_buttonFace, &GUITransfer::BtnTransferCancel);
    transfer->m_btnConfirm = confirm->GetHandle();
    transfer->m_btnCancel = cancel->GetHandle();
    transfer->m_btnFromFile = fromFile->GetHandle();
    transfer->m_btnPasteCode = paste->GetHandle();
    // GUITransfer sets these texts itself; the keys would reset them on a language change.
    for (SceneObject* b : {confirm, cancel})
        if (SceneObject* t = b->FindChild(b->GetName() + "_text"))
            if (LNGText* key = t->GetComponent<LNGText>()) t->RemoveComponent(key);
    transfer->m_confirmText = ButtonText(confirm);
    transfer->m_cancelText = ButtonText(cancel);
    // Adds 4 to face, edge and text alike, so their order among themselves is kept while even a
    // part at 0 ends up at 4, above the backdrop's 3. It adds rather than sets, so a part must
    // pass through here once only.
    for (SceneObject* o : {confirm, cancel, fromFile, paste})
        for (SceneObject* part :
             {o, o->FindChild(o->GetName() + "_edge"), o->FindChild(o->GetName() + "_text")})
            if (part)
            {
                if (auto* s = part->GetComponent<SpriteView>()) s->m_sortingOrder += 4;
                if (auto* l = part->GetComponent<TextLabel>()) l->m_sortingOrder += 4;
            }
    for (const Handle<SceneObject>& h : transfer->m_slotButtons)
        if (SceneObject* o = h.Get())
            for (SceneObject* part : {o, o->FindChild(o->GetName() + "_edge")})
                if (auto* s = part ? part->GetComponent<SpriteView>() : nullptr) s->m_sortingOrder += 4;
    // Hidden until GUITransfer opens it through m_panel.
    panel->SetActive(false);

    // Installing the browser build as an app: shown only while the browser offers it.
    if (SceneObject* mainPage = SceneParts::Find(a_scene, "main_page"))
    {
        SceneObject* install =
            MenuScreen::TextButton(a_scene, "BtnInstall", mainPage, "INSTALL_APP", {0, c_installY, 0},
                                   c_installSize, MenuScreen::c_buttonPrimary, 1.7f);
        OnClick(install, handle, [](GUITransfer& t) { t.BtnInstall(); });
        install->SetActive(false);
        transfer->m_btnInstall = install->GetHandle();
    }
}
