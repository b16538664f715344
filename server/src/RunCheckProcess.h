// One run record checked by the skirmora-run-check program in a child process: the record on its
// standard input, the caps on its command line, its one JSON line read back, and a wall-time kill
// here in case the child's own caps do not stop it.
#pragma once

#include <optional>
#include <string>

#include "RunVerdict.h"
#include "VerifierConfig.h"

class RunCheckProcess
{
public:
    // Seconds the child gets past its own wall-time cap before it is killed.
    static constexpr int c_killGraceSeconds = 3;

    // The checker's verdict on a_record. None when the checker could not be started at all (the
    // record is not to blame: it stays pending; logged).
    static std::optional<RunVerdict> Check(const VerifierConfig& a_config, const std::string& a_record);
    // The checker next to the running program (its own folder), for a default.
    static std::string NextToExecutable();
};
