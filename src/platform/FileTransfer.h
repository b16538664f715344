// The file and clipboard seam: handing the player a file, receiving one they pick or drop, and the
// system clipboard. Files arrive whenever the player acts (a picker answers late, a drop comes
// unasked), so the game polls for them once a frame.
//
// A backend provides: OfferFile, RequestFile, TakeFile, SetClipboardText, RequestClipboardText,
// TakeClipboardText. Backends: DirectoryTransfer (the data directory; SdlTransfer adds SDL's
// clipboard and dropped files), WebTransfer (download, file picker, navigator.clipboard),
// HeadlessTransfer (memory, for tests).
#pragma once

#include <optional>
#include <string>

struct ReceivedFile
{
    std::string m_name;     // as the player knows it: a path on the desktop, a file name in the browser
    std::string m_contents; // "" with m_error set when it could not be read
    std::string m_error;
};

class FileTransfer
{
public:
    virtual ~FileTransfer() = default;

    // Hands a_contents over as a file named a_name. True with a_where = where it went (a path, or
    // the download's name); false with a_where = why not.
    virtual bool OfferFile(const std::string& a_name, const std::string& a_contents,
                           std::string& a_where) = 0;
    // Asks the player for an export file (the picker; on the desktop the newest export in the data
    // directory); the answer, if any, comes through TakeFile.
    virtual void RequestFile() = 0;
    // A file picked, found or dropped since the last call.
    virtual std::optional<ReceivedFile> TakeFile() = 0;

    virtual void SetClipboardText(const std::string& a_text) = 0;
    // The clipboard's text comes through TakeClipboardText (the browser answers late, and may ask
    // the player first).
    virtual void RequestClipboardText() = 0;
    virtual std::optional<std::string> TakeClipboardText() = 0;
};
