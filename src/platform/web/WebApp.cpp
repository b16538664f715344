/*
 * Passes the app's requests to the page's glue and turns its integer answers into AppServices
 * types; nothing is cached, so each question asks the page again.
 */
#include "platform/web/WebApp.h"

#include "platform/Log.h"
#include "platform/web/WebGlue.h"

void WebApp::OpenURL(const std::string& a_url)
{
    Log::Info("WebApp: opening " + a_url);
    skirmora_open_url(a_url.c_str());
}

void WebApp::Vibrate(int a_milliseconds)
{
    skirmora_vibrate(a_milliseconds);
}

AppServices::eStorage WebApp::GetStorage() const
{
    switch (skirmora_storage_state())
    {
    case 1:
        return eStorage::eKept;
    case 2:
        return eStorage::eMayBeCleared;
    // Codes other than 1 and 2 count as unknown.
    default:
        return eStorage::eUnknown;
    }
}

bool WebApp::CanInstall() const
{
    return skirmora_can_install() != 0;
}

void WebApp::Install()
{
    Log::Info("WebApp: offering to install");
    skirmora_install();
}
