// skirmora-run-check [--max-frames N] [--max-seconds S] [--max-memory-mb M] < RECORD
// Replays the run record on standard input and prints one JSON line: verified with the replayed
// numbers, or refused with the reason. Exit status 0 either way; anything else means the check
// itself broke (a limit of the process hit it), which the caller counts as refused.
#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>
#include <iterator>
#include <sys/resource.h>

#include "app/RunCheck.h"
#include "platform/Log.h"

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool c_sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool c_sanitized = true;
#else
constexpr bool c_sanitized = false;
#endif
#else
constexpr bool c_sanitized = false;
#endif

void Limit(int a_resource, rlim_t a_soft, rlim_t a_hard)
{
    rlimit limit{};
    if (::getrlimit(a_resource, &limit) != 0) return;
    // Never above a limit the caller set already.
    if (limit.rlim_max != RLIM_INFINITY && a_hard > limit.rlim_max) a_hard = limit.rlim_max;
    if (a_soft > a_hard) a_soft = a_hard;
    limit.rlim_cur = a_soft;
    limit.rlim_max = a_hard;
    ::setrlimit(a_resource, &limit);
}
} // namespace

int main(int argc, char** argv)
{
    RunCheck::Limits limits;
    long long memoryMb = 512;
    CLI::App app{
        "Replays a run record from standard input and says whether its campaign is won as it claims."};
    app.add_option("--max-frames", limits.maxFrames, "frames the replay may run")
        ->check(CLI::Range(int64_t{1}, RunReplay::c_maxFrames));
    app.add_option("--max-seconds", limits.maxSeconds, "wall-clock seconds the replay may take")
        ->check(CLI::Range(0.001, 86400.0));
    app.add_option("--max-memory-mb", memoryMb, "address space of the process in MiB")
        ->check(CLI::Range(64LL, 1LL << 20));
    CLI11_PARSE(app, argc, argv);

    // The processor time stops a replay whose clock check never comes; the caller's own wall-time
    // cap is the last word.
    const rlim_t cpu = static_cast<rlim_t>(std::ceil(limits.maxSeconds)) + 1;
    Limit(RLIMIT_CPU, cpu, cpu + 1);
    // The sanitizers reserve far more address space than they use.
    if (!c_sanitized)
    {
        const rlim_t bytes = static_cast<rlim_t>(memoryMb) << 20;
        Limit(RLIMIT_AS, bytes, bytes);
    }
    Log::SetStderr(false); // the game's log is for players; the verdict is the output

    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= RunCheck::c_maxBytes && std::cin.read(buffer, sizeof buffer).gcount() > 0)
        bytes.append(buffer, static_cast<size_t>(std::cin.gcount()));
    std::cout << RunCheck(limits).Check(bytes).Json() << std::endl;
    return 0;
}
