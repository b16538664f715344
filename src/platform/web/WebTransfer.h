// Files and clipboard in a browser tab: an offered file is downloaded, a requested one comes from
// the page's file picker, the clipboard is navigator.clipboard (with a paste prompt where the
// browser will not let the page read it).
#pragma once

#include "platform/FileTransfer.h"

class WebTransfer : public FileTransfer
{
public:
    bool OfferFile(const std::string& a_name, const std::string& a_contents, std::string& a_where) override;
    void RequestFile() override;
    std::optional<ReceivedFile> TakeFile() override;
    void SetClipboardText(const std::string& a_text) override;
    void RequestClipboardText() override;
    std::optional<std::string> TakeClipboardText() override;
};
