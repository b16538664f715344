// The settings page's transfer and phone rows ("BtnExport", "BtnImport", "BtnHaptics" and the
// storage line "settings_storage_text") and the panel in front of the page that shows what an
// export or import does ("transfer_panel": "transfer_caption", "transfer_body", "BtnTransferConfirm",
// "BtnTransferCancel", "BtnImportFile", "BtnPasteCode", "BtnCopyCode_0".."_6"), plus the main page's
// "BtnInstall". GUITransfer and Haptics sit on objects of their own that are always active, so a
// dropped file is noticed on any screen and taps buzz everywhere.
#pragma once

class Scene;
class SceneObject;

class TransferPanel
{
public:
    // The bottom of the rows, relative to the page: the card reaches down to it.
    static constexpr float c_rowsBottom = -42.5f;

    static void Build(Scene& a_scene, SceneObject* a_page);
};
