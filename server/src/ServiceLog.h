// The service's log: one line per event on standard error, with a UTC time stamp. Each line
// goes out in one write, so lines from several threads do not interleave. Nothing personal goes in: no
// address, no query.
#pragma once

#include <string>

class ServiceLog
{
public:
    static void Write(const std::string& a_line);
};
