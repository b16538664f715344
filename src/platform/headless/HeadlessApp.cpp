/*
 * Keeps requested addresses in call order, repeats included, and logs them.
 */
#include "platform/headless/HeadlessApp.h"

#include "platform/Log.h"

void HeadlessApp::OpenURL(const std::string& a_url)
{
    m_opened.push_back(a_url);
    Log::Info("App: would open " + a_url);
}
