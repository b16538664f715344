/*
 * Checks an address, hands it to the opener and logs the outcome.
 */
#include "platform/sdl/SdlApp.h"

#include <SDL.h>

#include "platform/Log.h"

namespace
{
bool StartsWithNoCase(const std::string& a_text, const char* a_prefix)
{
    size_t i = 0;
    for (; a_prefix[i]; ++i)
    {
        if (i >= a_text.size()) return false;
        char c = a_text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != a_prefix[i]) return false;
    }
    return true;
}
} // namespace

SdlApp::SdlApp(std::string a_version, Opener a_opener)
    : m_version(std::move(a_version)), m_opener(std::move(a_opener))
{
    if (!m_opener) m_opener = [](const char* a_url) { return SDL_OpenURL(a_url); };
}

bool SdlApp::IsOpenable(const std::string& a_url)
{
    constexpr const char* c_schemes[] = {"https://", "http://", "mailto:"};
    bool known = false;
    // Something has to follow the scheme: a bare "mailto:" is refused.
    for (const char* scheme : c_schemes)
        known = known ||
                (StartsWithNoCase(a_url, scheme) && a_url.size() > std::char_traits<char>::length(scheme));
    if (!known) return false;
    for (const char c : a_url)
    {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative without this cast and
        // be refused as blanks.
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7f) return false;
    }
    return true;
}

void SdlApp::OpenURL(const std::string& a_url)
{
    if (!IsOpenable(a_url))
    {
        Log::Warning("SdlApp: not a web or mail address, not opened: " + a_url);
        return;
    }
    // The opener follows SDL_OpenURL's contract, so anything but 0 is a failure.
    if (m_opener(a_url.c_str()) != 0)
        Log::Warning("SdlApp: the browser could not be started for " + a_url + ": " + SDL_GetError());
    else
        Log::Info("SdlApp: opened " + a_url);
}
