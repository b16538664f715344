/*
 * Hands files and clipboard text to the page and collects what comes back. A request returns no
 * answer itself: the caller uses RequestFile() or RequestClipboardText(), then calls the matching
 * Take method until it yields a value.
 */
#include "platform/web/WebTransfer.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/web/WebGlue.h"

bool WebTransfer::OfferFile(const std::string& a_name, const std::string& a_contents, std::string& a_where)
{
    if (!skirmora_file_offer(a_name.c_str(), a_contents.c_str()))
    {
        a_where = "the browser refused the download";
        return false;
    }
    a_where = a_name; // the browser puts it in its downloads
    return true;
}

void WebTransfer::RequestFile()
{
    skirmora_file_request();
}

std::optional<ReceivedFile> WebTransfer::TakeFile()
{
    char* raw = skirmora_file_take();
    // Tested before TakeJsString(), which would turn null into "" and make an absent answer look
    // like a broken one.
    if (!raw) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(TakeJsString(raw), nullptr, false);
    ReceivedFile file;
    if (!j.is_object())
    {
        file.m_error = "the page handed over no file";
        return file;
    }
    // A field the page left out reads as "".
    file.m_name = j.value("name", std::string());
    file.m_contents = j.value("contents", std::string());
    file.m_error = j.value("error", std::string());
    return file;
}

void WebTransfer::SetClipboardText(const std::string& a_text)
{
    skirmora_clipboard_set(a_text.c_str());
}

void WebTransfer::RequestClipboardText()
{
    skirmora_clipboard_request();
}

std::optional<std::string> WebTransfer::TakeClipboardText()
{
    char* raw = skirmora_clipboard_take();
    // Empty text still counts as an answer; only null means there is none.
    if (!raw) return std::nullopt;
    return TakeJsString(raw);
}
