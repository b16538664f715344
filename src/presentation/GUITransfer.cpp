/*
 * Runs the export and import panel as a set of modes, with Show as the one place that switches
 * between them. Export hands a file to the transfer service and then offers slot buttons for
 * copying a code. Import only sends a request; Update collects the file or clipboard text once it
 * arrives, and Receive or ReceiveCode checks it and keeps it pending. Nothing is written to the
 * saves until BtnTransferConfirm takes the pending content, and cancelling drops it. Update also
 * keeps the storage line, the install button and the vibration label current.
 */
#include "presentation/GUITransfer.h"

#include "BuildSettings.h"
#include "campaign/GUIMainMenu.h"
#include "localisation/LNG.h"
#include "persistence/LoadSaveGame.h"
#include "persistence/SaveArchive.h"
#include "platform/CopyMap.h"
#include "platform/DateTime.h"
#include "platform/FileTransfer.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/TextLabel.h"
#include "presentation/AudioBox.h"
#include "presentation/Haptics.h"

namespace
{
constexpr std::size_t c_codeShown = 28; // characters of a code the panel shows before "…"

// Replaces the marks {0}, {1} and so on with the value at that index, everywhere they occur. The
// search goes on behind the inserted value, so a value that contains its own mark can't loop
// forever.
std::string Fill(std::string a_text, const std::vector<std::string>& a_values)
{
    for (std::size_t i = 0; i < a_values.size(); ++i)
    {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (std::size_t at = a_text.find(mark); at != std::string::npos;
             at = a_text.find(mark, at + a_values[i].size()))
            a_text.replace(at, mark.size(), a_values[i]);
    }
    return a_text;
}

std::string SlotName(int a_slot)
{
    // Slot 0 is the autosave and has a name of its own; the others are shown by number.
    return a_slot == 0 ? LNG::Get("AUTOSAVE_SLOT")
                       : Fill(LNG::Get("TRANSFER_SLOT"), {NumberFormat::Int(a_slot)});
}

std::string BestRunLine(const ExportData& a_data)
{
    auto stat = [&](const char* a_key)
    {
        const auto it = a_data.m_stats.find(a_key);
        // A statistic that the data lacks counts as 0, so data without best-run days reads as
        // having no best run.
        return it == a_data.m_stats.end() ? 0 : it->second;
    };
    const int days = stat(LoadSaveGame::c_prefBestRunDays);
    if (days <= 0) return LNG::Get("TRANSFER_NO_BEST_RUN");
    return Fill(LNG::Get("TRANSFER_BEST_RUN"),
                {NumberFormat::Int(days), NumberFormat::Int(stat(LoadSaveGame::c_prefBestRunKills)),
                 NumberFormat::Int(stat(LoadSaveGame::c_prefBestRunDeaths))});
}

const char* RefusalKey(eImportRefusal a_why)
{
    switch (a_why)
    {
    case eImportRefusal::eForeign:
        return "TRANSFER_REFUSED_FOREIGN";
    case eImportRefusal::eDamaged:
        return "TRANSFER_REFUSED_DAMAGED";
    case eImportRefusal::eNewer:
        return "TRANSFER_REFUSED_NEWER";
    case eImportRefusal::eBadSlot:
        return "TRANSFER_REFUSED_BAD_SLOT";
    // Also reached with eNone, which Receive passes when the transfer itself failed and no import
    // check has run.
    default:
        return "TRANSFER_REFUSED_UNREADABLE";
    }
}

void SetText(const Handle<TextLabel>& a_label, const std::string& a_text)
{
    if (TextLabel* l = a_label.Get()) l->m_text = a_text;
}

void SetShown(const Handle<SceneObject>& a_object, bool a_shown)
{
    if (SceneObject* o = a_object.Get()) o->SetActive(a_shown);
}
} // namespace

void GUITransfer::Start()
{
    SetShown(m_panel, false);
    ShowHaptics();
    ShowStorage();
}

// Written with the same check prefix that Receive passes to ExportCodec::Read.
std::string GUITransfer::MakeExportText()
{
    return ExportCodec::Write(SaveArchive::Gather(), BuildSettings::c_saveCheckPrefix);
}

void GUITransfer::Click()
{
    if (AudioBox* box = GetScene().FindComponent<AudioBox>()) box->Play("click", 0.5f);
}

// Sets every part of the panel from the mode, so no caller has to undo what an earlier mode
// showed. It leaves the pending file and code alone: callers set or clear those themselves before
// calling.
void GUITransfer::Show(eMode a_mode, const std::string& a_captionKey, const std::string& a_body)
{
    m_mode = a_mode;
    const bool open = a_mode != eMode::eClosed;
    SetShown(m_panel, open);
    // Labels draw above sprites, so the page's own rows step aside while the panel is up.
    if (SceneObject* page = m_page.Get())
    {
        // Rows are gathered only while m_hidden is empty, so going from one open mode to another
        // doesn't gather them again. Only rows that are active now are recorded; one that was
        // already hidden stays hidden when the panel closes.
        if (open && m_hidden.empty())
            for (std::size_t i = 0; i < page->GetChildCount(); ++i)
            {
                SceneObject* child = page->GetChild(i);
                if (child && child != m_panel.Get() && child->IsActiveSelf())
                {
                    child->SetActive(false);
                    m_hidden.push_back(child->GetHandle());
                }
            }
        else if (!open)
        {
            // Handles rather than pointers: a row destroyed while the panel was up is skipped.
            for (const Handle<SceneObject>& h : m_hidden)
                if (SceneObject* o = h.Get()) o->SetActive(true);
            m_hidden.clear();
        }
    }
    SetText(m_caption, LNG::Get(a_captionKey));
    SetText(m_body, a_body);
    const bool asks = a_mode == eMode::eConfirmFile || a_mode == eMode::eConfirmCode;
    SetShown(m_btnConfirm, asks);
    SetText(m_confirmText, LNG::Get("TRANSFER_REPLACE"));
    SetText(m_cancelText, LNG::Get(asks ? "TRANSFER_CANCEL" : "TRANSFER_CLOSE"));
    // Alone, the close button stands in the middle; beside Replace, on the right.
    if (SceneObject* cancel = m_btnCancel.Get())
    {
        Vec3 p = cancel->GetLocalPosition();
        // Remembers the scene's position before the next line can overwrite it with 0. With the
        // button placed at 120, the import choice moves it to 0, and a later confirm mode brings
        // it back to 120.
        if (m_cancelX == 0 && p.x != 0) m_cancelX = p.x;
        p.x = asks ? m_cancelX : 0;
        cancel->SetLocalPosition(p);
    }
    SetShown(m_btnFromFile, a_mode == eMode::eImportChoice);
    SetShown(m_btnPasteCode, a_mode == eMode::eImportChoice);
    // The slot list lives only as long as the exported mode. BtnExport fills it before calling
    // Show, and any other mode empties it, which hides all slot buttons below.
    if (a_mode != eMode::eExported) m_buttonSlots.clear();
    for (std::size_t i = 0; i < m_slotButtons.size(); ++i)
        SetShown(m_slotButtons[i], i < m_buttonSlots.size());
}

std::string GUITransfer::GetBodyText() const
{
    const TextLabel* l = m_body.Get();
    return l ? l->m_text : "";
}

void GUITransfer::BtnExport()
{
    Click();
    const std::string text = MakeExportText();
    std::string where;
    FileTransfer& transfer = *GetScene().GetServices().transfer;
    // The text in "where" is shown either way: below the failure message, or as the place the file
    // was saved to.
    if (!transfer.OfferFile(ExportCodec::FileName(DateTime::Now()), text, where))
    {
        Show(eMode::eMessage, "EXPORT", LNG::Get("TRANSFER_EXPORT_FAILED") + "\n" + where);
        return;
    }
    Log::Info("GUITransfer: exported to " + where);
    // The slots a code can be made of, on the buttons under the message.
    m_buttonSlots.clear();
    const ExportData data = SaveArchive::Gather();
    // Slots beyond the number of buttons get no button, though the exported file isn't limited by
    // this.
    for (const auto& [slot, stored] : data.m_slots)
        if (m_buttonSlots.size() < m_slotButtons.size()) m_buttonSlots.push_back(slot);
    std::string body =
        LNG::Get("TRANSFER_SAVED_TO") + "\n" + where + "\n\n" +
        (m_buttonSlots.empty() ? LNG::Get("TRANSFER_NO_SLOTS") : LNG::Get("TRANSFER_CODE_HINT"));
    for (std::size_t i = 0; i < m_buttonSlots.size(); ++i)
    {
        // Buttons and their texts are separate editor-set lists, so the text list may be the
        // shorter one.
        const int slot = m_buttonSlots[i];
        if (i < m_slotTexts.size())
            SetText(m_slotTexts[i],
                    SlotName(slot) + ": " + SaveGameCodec::ReadDescription(data.m_slots.at(slot)));
    }
    Show(eMode::eExported, "EXPORT", body);
}

// The button index is a position in m_buttonSlots, not a slot number: with slots 0 and 3 stored,
// button 1 copies slot 3.
void GUITransfer::BtnCopyCode(int a_button)
{
    if (m_mode != eMode::eExported || a_button < 0 || a_button >= static_cast<int>(m_buttonSlots.size()))
        return;
    Click();
    const int slot = m_buttonSlots[static_cast<std::size_t>(a_button)];
    // Gathers the saves anew, so the code holds what the slot contains now, and a slot that has
    // gone since the export is left alone.
    const ExportData data = SaveArchive::Gather();
    const auto it = data.m_slots.find(slot);
    if (it == data.m_slots.end()) return;
    const std::string code = SlotCode::Make(slot, it->second);
    GetScene().GetServices().transfer->SetClipboardText(code);
    // Only the display is shortened; the clipboard already has the whole code. A code of 28
    // characters is shown in full, one of 29 as its first 28 and the ellipsis.
    const std::string shown = code.size() > c_codeShown ? code.substr(0, c_codeShown) + "…" : code;
    Show(eMode::eCodeShown, "EXPORT",
         SlotName(slot) + "\n\n" + LNG::Get("TRANSFER_CODE_COPIED") + "\n\n<color=#999>" + shown +
             "</color>");
}

void GUITransfer::BtnImport()
{
    Click();
    std::string body = LNG::Get("TRANSFER_IMPORT_HINT");
    if (GetScene().GetServices().app->GetStorage() == AppServices::eStorage::eNotApplicable)
        body += "\n\n" + LNG::Get("TRANSFER_DROP_HINT");
    Show(eMode::eImportChoice, "IMPORT", body);
}

void GUITransfer::BtnImportFile()
{
    Click();
    // Returns without a result. The chosen file turns up later through TakeFile in Update, and the
    // panel stays in its present mode until then.
    GetScene().GetServices().transfer->RequestFile();
}

void GUITransfer::BtnPasteCode()
{
    Click();
    // The text comes back through TakeClipboardText in Update, just as a file does.
    GetScene().GetServices().transfer->RequestClipboardText();
}

void GUITransfer::Receive(const ReceivedFile& a_file)
{
    // A file can arrive without the import button having been pressed, so the page is opened
    // first; the panel would otherwise have nothing visible around it.
    OpenPage();
    // Both are dropped before anything is checked, so at most one import is ever pending and a
    // refused file can't leave an older one waiting for confirmation.
    m_pendingFile.reset();
    m_pendingCode.reset();
    if (!a_file.m_error.empty())
    {
        Log::Warning("GUITransfer: " + a_file.m_error);
        ShowRefusal(eImportRefusal::eNone);
        return;
    }
    eImportRefusal why = eImportRefusal::eNone;
    std::string detail;
    std::optional<ExportData> data =
        ExportCodec::Read(a_file.m_contents, BuildSettings::c_saveCheckPrefix, &why, &detail);
    if (!data)
    {
        Log::Warning("GUITransfer: " + a_file.m_name + " refused: " + detail);
        ShowRefusal(why);
        return;
    }
    std::string body = LNG::Get("TRANSFER_HOLDS") + "\n";
    for (const auto& [slot, stored] : data->m_slots)
        body +=
            "<color=#ffd95a>" + SlotName(slot) + "</color>  " + SaveGameCodec::ReadDescription(stored) + "\n";
    if (data->m_slots.empty()) body += LNG::Get("TRANSFER_NO_SLOTS") + "\n";
    body += BestRunLine(*data) + "\n\n" + LNG::Get("TRANSFER_ASK_FILE");
    // Moved last, because the body above is built from the same data.
    m_pendingFile = std::move(data);
    Show(eMode::eConfirmFile, "IMPORT", body);
}

void GUITransfer::ReceiveCode(const std::string& a_code)
{
    OpenPage();
    m_pendingFile.reset();
    m_pendingCode.reset();
    eImportRefusal why = eImportRefusal::eNone;
    std::optional<SlotCodeContent> content = SlotCode::Read(a_code, BuildSettings::c_saveCheckPrefix, &why);
    if (!content)
    {
        // A refusal without a reason would get the "unreadable" text from RefusalKey; for a code
        // it is reported as foreign instead.
        ShowRefusal(why == eImportRefusal::eNone ? eImportRefusal::eForeign : why);
        return;
    }
    const std::string body = "<color=#ffd95a>" + SlotName(content->m_slot) + "</color>  " +
                             SaveGameCodec::ReadDescription(content->m_stored) + "\n\n" +
                             Fill(LNG::Get("TRANSFER_ASK_CODE"), {NumberFormat::Int(content->m_slot)});
    // The body has already read the slot and its description, so the content can be moved from
    // here on.
    m_pendingCode = std::move(content);
    Show(eMode::eConfirmCode, "IMPORT", body);
}

void GUITransfer::ShowRefusal(eImportRefusal a_why)
{
    Show(eMode::eMessage, "IMPORT", LNG::Get(RefusalKey(a_why)));
}

void GUITransfer::BtnTransferConfirm()
{
    // Ignores the press unless a question is being asked.
    if (m_mode != eMode::eConfirmFile && m_mode != eMode::eConfirmCode) return;
    Click();
    bool stored = true;
    // A file goes through SaveArchive::Apply as a whole, while a code overwrites just the one slot
    // it names.
    if (m_pendingFile)
        stored = SaveArchive::Apply(*m_pendingFile);
    else if (m_pendingCode)
        stored = Prefs::SetString(LoadSaveGame::GetSlotKey(m_pendingCode->m_slot), m_pendingCode->m_stored);
    // Dropped even when storing failed, so another attempt starts with a new import.
    m_pendingFile.reset();
    m_pendingCode.reset();
    Show(eMode::eMessage, "IMPORT", LNG::Get(stored ? "TRANSFER_IMPORTED" : "TRANSFER_STORE_FAILED"));
}

void GUITransfer::BtnTransferCancel()
{
    Click();
    m_pendingFile.reset();
    m_pendingCode.reset();
    // Closing through Show also brings back the page's hidden rows and empties the slot list.
    Show(eMode::eClosed, "IMPORT", "");
}

void GUITransfer::BtnHaptics()
{
    Click();
    if (!Haptics::SetOn(!Haptics::IsOn()))
        Log::Warning("GUITransfer: the vibration switch could not be stored");
    // Reads the setting back instead of assuming the switch worked, so after a failed store the
    // label shows what is really in force.
    ShowHaptics();
}

void GUITransfer::BtnInstall()
{
    Click();
    GetScene().GetServices().app->Install();
}

void GUITransfer::ShowHaptics()
{
    SetText(m_hapticsText, LNG::Get(Haptics::IsOn() ? "HAPTICS_ON" : "HAPTICS_OFF"));
}

void GUITransfer::ShowStorage()
{
    const AppServices::eStorage storage = GetScene().GetServices().app->GetStorage();
    const int shown = static_cast<int>(storage);
    // Update calls this each frame; the text is looked up and written only when the state differs
    // from the last one shown.
    if (shown == m_storageShown) return;
    m_storageShown = shown;
    // A file on disk is kept anyway; an unanswered browser says nothing yet.
    SetText(m_storageText, storage == AppServices::eStorage::eKept           ? LNG::Get("STORAGE_KEPT")
                           : storage == AppServices::eStorage::eMayBeCleared ? LNG::Get("STORAGE_AT_RISK")
                                                                             : "");
}

void GUITransfer::OpenPage()
{
    const SceneObject* page = m_page.Get();
    // A page already on screen is left as it is; otherwise the main menu's own settings button
    // handler opens it.
    if (page && page->IsActiveInHierarchy()) return;
    if (GUIMainMenu* menu = GetScene().FindComponent<GUIMainMenu>()) menu->BtnSettings();
}

void GUITransfer::Update()
{
    FileTransfer& transfer = *GetScene().GetServices().transfer;
    // The file is handled before the code. If both arrive in the same frame, the code wins, as
    // ReceiveCode drops the pending file.
    if (std::optional<ReceivedFile> file = transfer.TakeFile()) Receive(*file);
    if (std::optional<std::string> code = transfer.TakeClipboardText()) ReceiveCode(*code);
    ShowStorage();
    if (SceneObject* install = m_btnInstall.Get())
    {
        const bool offered = GetScene().GetServices().app->CanInstall();
        if (install->IsActiveSelf() != offered) install->SetActive(offered);
    }
    // Texts made here follow a language change on the next frame, like the page's own labels.
    if (LNG::GetLanguage() != m_language)
    {
        m_language = LNG::GetLanguage();
        ShowHaptics();
        // The storage state itself hasn't changed, so the remembered one is reset to make
        // ShowStorage write the text again in the new language.
        m_storageShown = -1;
        ShowStorage();
    }
}

void GUITransfer::RemapReferences(const CopyMap& a_map)
{
    a_map.Remap(m_panel);
    a_map.Remap(m_caption);
    a_map.Remap(m_body);
    a_map.Remap(m_btnConfirm);
    a_map.Remap(m_btnCancel);
    a_map.Remap(m_btnFromFile);
    a_map.Remap(m_btnPasteCode);
    a_map.Remap(m_confirmText);
    a_map.Remap(m_cancelText);
    a_map.Remap(m_slotButtons);
    a_map.Remap(m_slotTexts);
    a_map.Remap(m_hapticsText);
    a_map.Remap(m_storageText);
    a_map.Remap(m_page);
    a_map.Remap(m_btnInstall);
}
