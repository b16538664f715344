#include "platform/web/WebApp.h"

#include "platform/Log.h"
#include "platform/web/WebGlue.h"

void WebApp::OpenURL(const std::string& a_url)
{
    Log::Info("WebApp: opening " + a_url);
    skirmora_open_url(a_url.c_str());
}
