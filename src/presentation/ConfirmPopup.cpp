/*
 * Shows one request at a time and runs the matching callback when it is answered. Open stores the
 * request, arranges the buttons and writes the texts; Confirm and Cancel both go through Answer.
 * m_open is the state that counts: Update makes the dialog object's active flag follow it, and
 * keeps scale and language current while it is true.
 */
#include "presentation/ConfirmPopup.h"

#include <utility>

#include "localisation/LNG.h"
#include "platform/Camera.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/TextLabel.h"
#include "presentation/AudioBox.h"

void ConfirmPopup::Start()
{
    m_audioBox = GetScene().FindComponentHandle<AudioBox>();
}

void ConfirmPopup::Update()
{
    // The scene builds the dialog shown, so that its parts start together; it hides from here on.
    if (SceneObject* dialog = m_dialog.Get(); dialog && dialog->IsActiveSelf() != m_open)
        dialog->SetActive(m_open);
    if (!m_open) return;
    FitToCamera();
    if (m_language != LNG::GetLanguage()) WriteTexts();
}

void ConfirmPopup::Open(Request a_request)
{
    m_request = std::move(a_request);
    const bool question = !m_request.cancelKey.empty();
    if (SceneObject* cancel = m_btnCancel.Get()) cancel->SetActive(question);
    // A notice's one button stands in the middle.
    if (SceneObject* confirm = m_btnConfirm.Get())
    {
        Vec3 p = confirm->GetLocalPosition();
        p.x = question ? m_pairX : 0;
        confirm->SetLocalPosition(p);
    }
    m_open = true;
    // Shown, fitted and filled in here, without waiting for the next Update, so the previous
    // request's texts do not linger.
    if (SceneObject* dialog = m_dialog.Get()) dialog->SetActive(true);
    FitToCamera();
    WriteTexts();
}

void ConfirmPopup::Confirm()
{
    Answer(true);
}

void ConfirmPopup::Cancel()
{
    Answer(false);
}

void ConfirmPopup::Answer(bool a_yes)
{
    // A second tap after closing stops here, so a request is answered at most once.
    if (!IsOpen()) return;
    if (AudioBox* box = m_audioBox.Get()) box->Play("click", 0.5f);
    // Moved out first because Close resets m_request. The call comes after Close, or a follow-up
    // that opens the next dialog would have it closed and its request wiped.
    const std::function<void()> then = std::move(a_yes ? m_request.onConfirm : m_request.onCancel);
    Close();
    if (then) then();
}

void ConfirmPopup::Close()
{
    m_open = false;
    if (SceneObject* dialog = m_dialog.Get()) dialog->SetActive(false);
    m_request = Request();
}

// The dialog rides on the camera; on the close-up battle view it shrinks with the view.
void ConfirmPopup::FitToCamera()
{
    SceneObject* dialog = m_dialog.Get();
    const SceneObject* parent = GetObject().GetParent();
    const Camera* cam = parent ? parent->GetComponent<Camera>() : nullptr;
    // The camera is expected on the parent of this component's object; without it the scale stays
    // as it is.
    if (!dialog || !cam || m_designOrthoSize <= 0) return;
    // With a design size of 50, a camera size of 25 gives k = 0.5, so the dialog keeps its share
    // of the view.
    const float k = cam->m_orthographicSize / m_designOrthoSize;
    dialog->SetLocalScale({k, k, 1});
}

void ConfirmPopup::WriteTexts()
{
    m_language = LNG::GetLanguage();
    if (TextLabel* caption = m_caption.Get()) caption->m_text = LNG::Get(m_request.captionKey);
    if (TextLabel* body = m_body.Get()) body->m_text = m_request.body ? m_request.body() : "";
    if (TextLabel* ok = m_confirmText.Get()) ok->m_text = LNG::Get(m_request.confirmKey);
    if (TextLabel* cancel = m_cancelText.Get())
        cancel->m_text = m_request.cancelKey.empty() ? "" : LNG::Get(m_request.cancelKey);
}
