// The desktop's application services: quitting ends the frame loop, and web addresses open in the
// system browser through SDL, which starts the desktop's opener directly (no shell in between).
#pragma once

#include <functional>
#include <string>

#include "platform/AppServices.h"

class SdlApp : public AppServices
{
public:
    // Hands an address to the browser; 0 when it went (SDL_OpenURL's contract).
    using Opener = std::function<int(const char*)>;

    // a_opener is for tests; empty means SDL_OpenURL.
    explicit SdlApp(std::string a_version, Opener a_opener = {});

    std::string GetVersion() const override { return m_version; }
    void Quit() override { m_quit = true; }
    bool IsQuitRequested() const override { return m_quit; }
    // Refused (one log line) unless IsOpenable; a failing opener is logged too.
    void OpenURL(const std::string& a_url) override;
    bool IsEditor() const override { return false; }

    // Web and mail addresses only, and nothing an opener could read as an option or a second
    // argument: no blanks, no control characters.
    static bool IsOpenable(const std::string& a_url);

private:
    std::string m_version;
    Opener m_opener;
    bool m_quit = false;
};
