// Where the highscore service lives: the build's setting, overridden by the command line.
#pragma once

#include <string>

class ServerConfig
{
public:
    static const std::string& GetBaseUrl();
    static void SetBaseUrl(const std::string& a_url);
};
