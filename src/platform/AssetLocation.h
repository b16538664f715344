// Where the program's packaged files (art, sounds, the icon) are, found from the program's own path
// so the game runs from any directory: beside the program in the build tree (<dir>/assets), or in
// the data folder of an installed layout (<prefix>/bin/skirmora, <prefix>/share/skirmora/).
#pragma once

#include <string>

class AssetLocation
{
public:
    // The asset folder of the running program (read from /proc/self/exe); empty, with a log line,
    // when no layout around the program holds one.
    static std::string Find();
    // The same search for a program at a_program.
    static std::string FindFor(const std::string& a_program);
};
