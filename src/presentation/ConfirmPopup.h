// A dialog over whatever screen is shown: a caption, a text and a confirm button ("BtnConfirm"),
// with a cancel button ("BtnCancel") when it asks a question. While it is open, a full-screen
// blocker behind it takes every tap, so nothing under it can be pressed. Its texts are language keys
// or builders: a language switch renames an open dialog at once.
#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

class SceneObject;
class TextLabel;
class AudioBox;

class ConfirmPopup : public ComponentT<ConfirmPopup>
{
public:
    // Editor-set. The component's own object stays active; m_dialog is shown while open.
    Handle<SceneObject> m_dialog;
    Handle<SceneObject> m_btnConfirm, m_btnCancel;
    Handle<TextLabel> m_caption, m_body, m_confirmText, m_cancelText;
    float m_designOrthoSize = 50; // the camera size the dialog is laid out for
    float m_pairX = 11.5f;        // the buttons' distance from the centre when there are two

    struct Request
    {
        std::string captionKey;
        std::function<std::string()> body; // built again when the language changes
        std::string confirmKey = "CONFIRM_OK";
        std::string cancelKey;           // empty: a notice with one button
        std::function<void()> onConfirm; // after the dialog has closed; may open the next one
        std::function<void()> onCancel;
    };

    void Start() override;
    void Update() override;

    // Shows the dialog; one that is open already is replaced without its answers running.
    void Open(Request a_request);
    void Confirm();
    // Closes without confirming (the cancel button, Escape, the back gesture).
    void Cancel();
    bool IsOpen() const { return m_open; }
    const std::string& GetCaptionKey() const { return m_request.captionKey; }

private:
    // Closes, then runs the answer's follow-up (which may open the next question).
    void Answer(bool a_yes);
    void Close();
    void FitToCamera();
    void WriteTexts();

    Handle<AudioBox> m_audioBox;
    Request m_request;
    std::string m_language; // the texts were written in it
    bool m_open = false;
};
