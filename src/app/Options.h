// What the command line asked for.
#pragma once

#include <optional>
#include <string>

struct Options
{
    std::string dataDir; // resolved and created
    bool headless = false;
    std::string script;      // "" none, "-" standard input
    bool autoplay = false;   // a bot plays one campaign (headless only)
    std::optional<int> seed; // the generator's first seed; from the clock otherwise
    std::string language;    // this run only; "" = the stored one
    std::string serverUrl;   // "" = the build's setting
    int windowWidth = 540;
    int windowHeight = 960;
    bool windowSizeGiven = false;
    bool fullscreen = false;
    bool debug = false; // the log display in the menu
};
