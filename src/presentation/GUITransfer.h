// Saves that travel, on the settings page: Export writes every slot, the statistics and the best run
// into one file (and offers one slot as a code to copy); Import reads such a file, or a pasted code,
// shows what it holds and replaces nothing before the player confirms. A refused file changes
// nothing. Also the page's phone rows: the vibration switch and whether the browser keeps the saves.
//
// The panel is a confirm popup of its own (caption, body, confirm and cancel) in front of the page,
// with a column of slot buttons for choosing the slot a code is made of.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "persistence/ExportCodec.h"
#include "persistence/SlotCode.h"
#include "platform/Component.h"
#include "platform/Handle.h"

class SceneObject;
class TextLabel;
struct ReceivedFile;

class GUITransfer : public ComponentT<GUITransfer>
{
public:
    enum class eMode
    {
        eClosed,
        eExported,     // the file went out; slot buttons offer a code
        eCodeShown,    // a code is on the clipboard
        eImportChoice, // from a file or a code
        eConfirmFile,  // what the file holds, replace or cancel
        eConfirmCode,  // what the code holds, replace or cancel
        eMessage,      // done, or why not
    };

    // Editor-set.
    Handle<SceneObject> m_panel;
    Handle<TextLabel> m_caption;
    Handle<TextLabel> m_body;
    Handle<SceneObject> m_btnConfirm, m_btnCancel, m_btnFromFile, m_btnPasteCode;
    Handle<TextLabel> m_confirmText, m_cancelText;
    std::vector<Handle<SceneObject>> m_slotButtons; // in order; each has a label child
    std::vector<Handle<TextLabel>> m_slotTexts;
    Handle<TextLabel> m_hapticsText;
    Handle<TextLabel> m_storageText;
    Handle<SceneObject> m_page;       // the settings page: a dropped file opens it
    Handle<SceneObject> m_btnInstall; // on the main page, shown while the system offers installing

    void Start() override;
    void Update() override;
    void RemapReferences(const CopyMap& a_map) override;

    void BtnExport();
    void BtnImport();
    void BtnImportFile();
    void BtnPasteCode();
    void BtnCopyCode(int a_button); // the a_button-th slot button of the export panel
    void BtnTransferConfirm();
    void BtnTransferCancel();
    void BtnHaptics();
    void BtnInstall();

    eMode GetMode() const { return m_mode; }
    // The body text as shown (for the automation and tests).
    std::string GetBodyText() const;

    // The file the player gets: every slot, statistics, best run, run records.
    static std::string MakeExportText();

private:
    void Show(eMode a_mode, const std::string& a_captionKey, const std::string& a_body);
    void ShowRefusal(eImportRefusal a_why);
    void Receive(const ReceivedFile& a_file);
    void ReceiveCode(const std::string& a_code);
    void Click();
    void ShowHaptics();
    void ShowStorage();
    void OpenPage();

    eMode m_mode = eMode::eClosed;
    std::optional<ExportData> m_pendingFile;
    std::optional<SlotCodeContent> m_pendingCode;
    std::vector<int> m_buttonSlots; // slot of each shown slot button
    int m_storageShown = -1;
    std::string m_language;
    float m_cancelX = 0;                       // where the scene put the cancel button beside the confirm one
    std::vector<Handle<SceneObject>> m_hidden; // the page's rows, hidden while the panel is up
};
