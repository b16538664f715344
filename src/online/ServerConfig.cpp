/*
 * Keeps the service's base address in one function-local string, filled from the build setting on
 * first use.
 */
#include "online/ServerConfig.h"

#include "BuildSettings.h"

namespace
{
std::string& BaseUrl()
{
    static std::string s_url = BuildSettings::c_serverUrl;
    return s_url;
}
} // namespace

const std::string& ServerConfig::GetBaseUrl() { return BaseUrl(); }

void ServerConfig::SetBaseUrl(const std::string& a_url) { BaseUrl() = a_url; }
