// Application services in a browser tab: addresses open in a new tab; quitting ends the frame loop
// (a page cannot close its own tab) and the page says so.
#pragma once

#include <string>

#include "platform/AppServices.h"

class WebApp : public AppServices
{
public:
    explicit WebApp(std::string a_version) : m_version(std::move(a_version)) {}
    std::string GetVersion() const override { return m_version; }
    void Quit() override { m_quit = true; }
    bool IsQuitRequested() const override { return m_quit; }
    void OpenURL(const std::string& a_url) override;
    bool CanQuit() const override { return false; }
    // navigator.vibrate where the device has it.
    void Vibrate(int a_milliseconds) override;
    // What navigator.storage answered at the first save (or at start, when it was kept already).
    eStorage GetStorage() const override;
    // The browser's own install offer, kept by the page from beforeinstallprompt.
    bool CanInstall() const override;
    void Install() override;

private:
    std::string m_version;
    bool m_quit = false;
};
