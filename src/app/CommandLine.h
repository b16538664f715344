// The program's command line.
#pragma once

#include <iosfwd>

#include "app/Options.h"

class CommandLine
{
public:
    static constexpr int c_continue = -1;
    // Fills a_options; returns c_continue to run the game, or the exit status (0 for --help and
    // --version, 2 for a bad flag or value, with a clear message on a_err).
    static int Parse(int a_argc, const char* const* a_argv, Options& a_options, std::ostream& a_out,
                     std::ostream& a_err);
    // $XDG_DATA_HOME/skirmora, else ~/.local/share/skirmora.
    static std::string DefaultDataDir();
};
