/*
 * Parses the command line, then runs the game unless parsing has already settled the exit status.
 */
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameApp.h"

int main(int argc, char** argv)
{
    Options options;
    const int status = CommandLine::Parse(argc, argv, options, std::cout, std::cerr);
    if (status != CommandLine::c_continue) return status;
    return GameApp(options).Run(&std::cin, std::cout, std::cerr);
}
