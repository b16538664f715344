// Application services without a desktop: opened addresses are logged and remembered, not opened.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/AppServices.h"

class HeadlessApp : public AppServices
{
public:
    explicit HeadlessApp(std::string a_version = "0.0.0") : m_version(std::move(a_version)) {}
    std::string GetVersion() const override { return m_version; }
    void Quit() override { m_quit = true; }
    bool IsQuitRequested() const override { return m_quit; }
    void OpenURL(const std::string& a_url) override;
    const std::vector<std::string>& GetOpenedUrls() const { return m_opened; }
    void Vibrate(int a_milliseconds) override { m_vibrations.push_back(a_milliseconds); }
    // Buzzes since the last call, in milliseconds.
    std::vector<int> TakeVibrations() { return std::exchange(m_vibrations, {}); }

private:
    std::string m_version;
    bool m_quit = false;
    std::vector<std::string> m_opened;
    std::vector<int> m_vibrations;
};
