/*
 * Copies go to both a member string and SDL's clipboard; a requested read falls back to the member
 * when SDL has no video or no text.
 */
#include "platform/sdl/SdlTransfer.h"

#include <SDL.h>

#include "platform/Log.h"

void SdlTransfer::SetClipboardText(const std::string& a_text)
{
    m_clipboard = a_text;
    // Without a video system (headless) SDL has no clipboard: the program's own copy serves.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (SDL_SetClipboardText(a_text.c_str()) != 0)
        Log::Warning(std::string("SdlTransfer: the clipboard refused the text: ") + SDL_GetError());
}

std::optional<std::string> SdlTransfer::TakeClipboardText()
{
    if (!m_clipboardAsked) return std::nullopt;
    // Cleared before reading, so one request gives one answer and later calls return nullopt.
    m_clipboardAsked = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return m_clipboard;
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocated this buffer, so SDL must free it, once copied.
    SDL_free(text);
    return out;
}
