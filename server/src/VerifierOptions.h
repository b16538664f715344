// The command-line options of verification, the same in the service and in skirmora-verifier.
// Header only: the programs link CLI11, the store library does not.
#pragma once

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>

#include "RunCheckProcess.h"
#include "VerifierConfig.h"

class VerifierOptions
{
public:
    // a_capPrefix goes before the caps' names ("--check-" in the service, "--" in the verifier).
    static void Add(CLI::App& a_app, VerifierConfig& a_config, const std::string& a_capPrefix)
    {
        a_app.add_option("--run-check", a_config.m_runCheck,
                         "The skirmora-run-check program. Default: the one next to this program");
        a_app.add_option(a_capPrefix + "max-seconds", a_config.m_maxSeconds, "Wall time of one replay")
            ->capture_default_str()
            ->check(CLI::Range(1, 3600));
        a_app.add_option(a_capPrefix + "max-memory-mb", a_config.m_maxMemoryMb, "Memory of one replay")
            ->capture_default_str()
            ->check(CLI::Range(16, 65536));
        a_app
            .add_option(a_capPrefix + "max-frames", a_config.m_maxFrames,
                        "Frames of one replay (0: the checker's own cap)")
            ->capture_default_str()
            ->check(CLI::NonNegativeNumber);
        a_app
            .add_option("--lease-seconds", a_config.m_leaseSeconds,
                        "PostgreSQL: a taken run is another verifier's after this long")
            ->capture_default_str()
            ->check(CLI::Range(1, 86400));
    }

    // After parsing: a lease must outlast the longest replay, or a slow honest one is taken over
    // and replayed twice (its verdict is still written once).
    static void Finish(VerifierConfig& a_config)
    {
        a_config.m_leaseSeconds = std::max(a_config.m_leaseSeconds,
                                           a_config.m_maxSeconds + 2 * RunCheckProcess::c_killGraceSeconds);
    }
};
