// Desktop files and the system clipboard: files as DirectoryTransfer has them, the clipboard
// through SDL.
#pragma once

#include "platform/DirectoryTransfer.h"

class SdlTransfer : public DirectoryTransfer
{
public:
    using DirectoryTransfer::DirectoryTransfer;

    void SetClipboardText(const std::string& a_text) override;
    std::optional<std::string> TakeClipboardText() override;
};
