// Application services: version, quitting, opening a web address, whether an editor hosts the game.
#pragma once

#include <string>

class AppServices
{
public:
    virtual ~AppServices() = default;
    virtual std::string GetVersion() const = 0;
    virtual void Quit() = 0;
    virtual bool IsQuitRequested() const = 0;
    // Opens the address in the system browser; no shell is involved.
    virtual void OpenURL(const std::string& a_url) = 0;
    virtual bool IsEditor() const { return false; }
    // False where the game cannot end itself (a browser tab): it then offers no way to quit.
    virtual bool CanQuit() const { return true; }
};
