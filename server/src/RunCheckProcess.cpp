#include "RunCheckProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "ServiceLog.h"

extern char** environ;

namespace
{
constexpr std::size_t c_maxOutput = 4096; // one JSON line; more is not the checker talking

void CloseFd(int& a_fd)
{
    if (a_fd >= 0) ::close(a_fd);
    a_fd = -1;
}

// Pipes whose ends are not inherited by other children started meanwhile.
bool MakePipe(int a_fds[2])
{
    return ::pipe2(a_fds, O_CLOEXEC) == 0;
}
} // namespace

std::string RunCheckProcess::NextToExecutable()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "skirmora-run-check";
    return (self.parent_path() / "skirmora-run-check").string();
}

std::optional<RunVerdict> RunCheckProcess::Check(const VerifierConfig& a_config, const std::string& a_record)
{
    const std::string program = a_config.m_runCheck.empty() ? NextToExecutable() : a_config.m_runCheck;
    std::vector<std::string> args = {program, "--max-seconds", std::to_string(a_config.m_maxSeconds),
                                     "--max-memory-mb", std::to_string(a_config.m_maxMemoryMb)};
    if (a_config.m_maxFrames > 0)
    {
        args.push_back("--max-frames");
        args.push_back(std::to_string(a_config.m_maxFrames));
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (!MakePipe(input) || !MakePipe(output))
    {
        CloseFd(input[0]);
        CloseFd(input[1]);
        ServiceLog::Write("RunCheckProcess: no pipe for the checker: " + std::string(std::strerror(errno)));
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // What the checker says besides its answer is not the service's log.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A group of its own, so the kill reaches whatever the checker started too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    CloseFd(input[0]);
    CloseFd(output[1]);
    if (spawned != 0)
    {
        CloseFd(input[1]);
        CloseFd(output[0]);
        ServiceLog::Write("RunCheckProcess: cannot run " + program + ": " + std::strerror(spawned));
        return std::nullopt;
    }

    // The record goes in while the answer comes out, so neither side waits on a full pipe.
    ::fcntl(input[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    std::string answer;
    bool killed = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(a_config.m_maxSeconds + c_killGraceSeconds);
    if (a_record.empty()) CloseFd(input[1]);
    while (output[0] >= 0)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
        {
            ::kill(-pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd fds[2] = {{output[0], POLLIN, 0}, {input[1], POLLOUT, 0}};
        const int ready =
            ::poll(fds, input[1] >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        if (input[1] >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)))
        {
            const ssize_t n = ::write(input[1], a_record.data() + written, a_record.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // A checker that stops reading (it read all it takes) ends the input too.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == a_record.size()) CloseFd(input[1]);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
        {
            char chunk[1024];
            const ssize_t n = ::read(output[0], chunk, sizeof chunk);
            if (n > 0 && answer.size() < c_maxOutput)
                answer.append(chunk, static_cast<std::size_t>(n));
            else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                CloseFd(output[0]);
        }
    }
    CloseFd(input[1]);
    CloseFd(output[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }

    if (killed) return RunVerdict::Refused(RunVerdict::c_overTime);
    if (WIFSIGNALED(status))
    {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || signal == SIGKILL) return RunVerdict::Refused(RunVerdict::c_overTime);
        // An allocation the memory cap refused ends in an abort or a bad access.
        if (signal == SIGSEGV || signal == SIGABRT || signal == SIGBUS)
            return RunVerdict::Refused(RunVerdict::c_overMemory);
        return RunVerdict::Refused(RunVerdict::c_damaged);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return RunVerdict::Refused(RunVerdict::c_damaged);
    const std::string::size_type end = answer.find('\n');
    return RunVerdict::FromCheckerLine(std::string_view(answer).substr(0, end));
}
