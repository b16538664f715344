/*
 * Runs a program as a child whose standard output and error share one pipe. For an object, a
 * reader thread cuts that stream into lines, stores them under m_mutex and wakes the waiting
 * methods, which give up when the pipe closes or the patience runs out. The closed pipe also tells
 * WaitForExit that it can collect the status. The port is known only after WaitUntilListening has
 * succeeded. RunToEnd stands apart: it reads its own pipe in the calling thread and touches no
 * object.
 */
#include "ServiceProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace
{
const std::string c_listening = "listening on 127.0.0.1:";

pid_t Spawn(const std::vector<std::string>& a_args, int a_outputFd)
{
    // Built before the fork, because a child forked from a threaded process should not allocate
    // memory before exec. The pointers borrow from a_args, which outlives their use.
    std::vector<char*> argv;
    for (const std::string& arg : a_args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        // The copies made by dup2 lose the close-on-exec flag, while the original pipe ends close
        // at exec. The program thus holds the pipe through its two output streams alone.
        dup2(a_outputFd, STDERR_FILENO);
        dup2(a_outputFd, STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output
        // inherited from the test process.
        _exit(127);
    }
    return pid;
}
} // namespace

ServiceProcess::ServiceProcess(const std::string& a_database, const std::vector<std::string>& a_extraArgs)
{
    std::vector<std::string> args = {
        SKIRMORA_HIGHSCORE_BINARY, "--listen", "127.0.0.1:0",        "--db", a_database, "--workers", "4",
        "--queries-per-minute",    "0",        "--posts-per-minute", "0"};
    args.insert(args.end(), a_extraArgs.begin(), a_extraArgs.end());
    Start(args);
}

// The enum argument is there just to select this overload.
ServiceProcess::ServiceProcess(eProgram, const std::vector<std::string>& a_args)
{
    Start(a_args);
}

void ServiceProcess::Start(const std::vector<std::string>& a_args)
{
    int fds[2];
    // On failure m_pid stays -1, which the destructor, Signal, WaitUntilListening and WaitForExit
    // check.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    m_pid = Spawn(a_args, fds[1]);
    // While the parent held this write end, the reader would never see the end of the log.
    close(fds[1]);
    m_reader = std::thread([this, fd = fds[0]] { ReadLog(fd); });
}

ServiceProcess::~ServiceProcess()
{
    // The kill comes before the join, since the reader runs until the pipe closes. Once m_exited
    // is set the pid has been collected and may belong to another process.
    if (m_pid > 0 && !m_exited)
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_reader.joinable()) m_reader.join();
}

void ServiceProcess::ReadLog(int a_fd)
{
    // Holds an unfinished line between reads: after "ab\ncd" the line "ab" is stored and "cd"
    // waits for the rest.
    std::string pending;
    char buffer[4096];
    ssize_t n;
    while ((n = read(a_fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    {
        if (n < 0) continue;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::string::size_type end;
        while ((end = pending.find('\n')) != std::string::npos)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            m_changed.notify_all();
        }
    }
    close(a_fd);
    // Set under the mutex, so a waiter can't miss the change between testing its condition and
    // going to sleep.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logClosed = true;
    m_changed.notify_all();
}

bool ServiceProcess::WaitUntilListening()
{
    // WaitForLogLine takes the mutex itself, so it has to return before the lock below.
    if (m_pid <= 0 || !WaitForLogLine(c_listening)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& line : m_lines)
    {
        const std::string::size_type at = line.find(c_listening);
        if (at != std::string::npos) m_port = std::atoi(line.c_str() + at + c_listening.size());
    }
    return m_port > 0;
}

bool ServiceProcess::WaitForLineCount(const std::string& a_text, std::size_t a_count)
{
    // Needs m_mutex held. A line counts once, however often it contains the text.
    const auto enough = [&]
    {
        std::size_t seen = 0;
        for (const std::string& line : m_lines)
            seen += line.find(a_text) != std::string::npos;
        return seen >= a_count;
    };
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, c_patience, [&] { return enough() || m_logClosed; });
    // Tested again because the wait also ends on a closed log or a timeout; a program that logged
    // enough and then exited still gives true.
    return enough();
}

std::vector<std::string> ServiceProcess::GetLogLines()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

void ServiceProcess::Signal(int a_signal)
{
    if (m_pid > 0 && !m_exited) kill(m_pid, a_signal);
}

std::optional<int> ServiceProcess::WaitForExit()
{
    if (m_pid <= 0) return std::nullopt;
    // The log pipe closes when the program (and every thread of it) is gone.
    {
        // waitpid has no timeout, so the bounded wait happens here, and the lock is released
        // before the status is collected.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, c_patience, [this] { return m_logClosed; })) return std::nullopt;
    }
    int status = 0;
    if (waitpid(m_pid, &status, 0) != m_pid) return std::nullopt;
    m_exited = true;
    return status;
}

int ServiceProcess::RunToEnd(const std::vector<std::string>& a_args, std::string& a_output)
{
    std::vector<std::string> args = {SKIRMORA_HIGHSCORE_BINARY};
    args.insert(args.end(), a_args.begin(), a_args.end());
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = Spawn(args, fds[1]);
    close(fds[1]);
    // Output ends when the program does; one that keeps running past the patience is killed.
    const auto end = std::chrono::steady_clock::now() + c_patience;
    char buffer[4096];
    for (;;)
    {
        // Worked out anew on each pass, so a program that keeps printing can't stretch the total
        // time.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd entry{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
        {
            kill(pid, SIGKILL);
            a_output += "\n[still running: killed]";
            break;
        }
        // poll also wakes when the pipe is hung up; read then returns 0 and the loop ends.
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        a_output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal, including the kill above, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServiceProcess::ExpectStoppedCleanly()
{
    const std::optional<int> status = WaitForExit();
    // Guards the dereferences below, as ASSERT returns from this function on failure.
    ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // The log is already closed by now, so this answers at once from the stored lines.
    EXPECT_TRUE(WaitForLogLine("skirmora-highscore: stopped"));
}
