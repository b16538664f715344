// Application services: version, quitting, opening a web address, whether an editor hosts the game;
// and what a phone offers an app: vibration, storage the system keeps, installing the app.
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

    // A short buzz of a_milliseconds where the device has a vibrator; nothing elsewhere.
    virtual void Vibrate(int a_milliseconds) { (void)a_milliseconds; }

    // Whether the system promised to keep the stored saves under storage pressure.
    enum class eStorage
    {
        eNotApplicable, // a file on disk: nothing evicts it
        eUnknown,       // not asked yet, or no answer yet
        eKept,
        eMayBeCleared,
    };
    virtual eStorage GetStorage() const { return eStorage::eNotApplicable; }

    // Installing the game as an app, where the system offers it now (and not once installed).
    virtual bool CanInstall() const { return false; }
    virtual void Install() {}
};
