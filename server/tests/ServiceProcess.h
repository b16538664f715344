// The skirmora-highscore program run as a child process on a free loopback port. Its log (standard
// error) is collected line by line, so a test can wait for a line and read what was logged.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ServiceProcess
{
public:
    // Upper bound for anything a test waits for; only reached when something is broken.
    static constexpr std::chrono::seconds c_patience{20};

    // Starts the program with --listen 127.0.0.1:0, --db a_database and a_extraArgs; test-friendly
    // defaults (small pool, no rate limits) come first so a_extraArgs can override them.
    ServiceProcess(const std::string& a_database, const std::vector<std::string>& a_extraArgs = {});
    // Any program (a_args[0]) with its log collected the same way; it listens nowhere.
    enum eProgram
    {
        eAnyProgram
    };
    ServiceProcess(eProgram, const std::vector<std::string>& a_args);
    // Kills the program if it still runs.
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Waits until it listens; false when it exited or never said so.
    bool WaitUntilListening();
    int GetPort() const { return m_port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    void Signal(int a_signal);
    // Waits for the program to end; its wait status, or none when it did not end in time.
    std::optional<int> WaitForExit();
    // After a SIGTERM: it ends in time, with status 0, once it has logged that it stopped.
    void ExpectStoppedCleanly();
    // Waits until some log line contains a_text; false when it never came.
    bool WaitForLogLine(const std::string& a_text) { return WaitForLineCount(a_text, 1); }
    // Waits until a_count log lines contain a_text; false when they never came.
    bool WaitForLineCount(const std::string& a_text, std::size_t a_count);
    std::vector<std::string> GetLogLines();

    // Runs the program with a_args only and returns its exit code and output (both streams).
    static int RunToEnd(const std::vector<std::string>& a_args, std::string& a_output);

private:
    void Start(const std::vector<std::string>& a_args);
    void ReadLog(int a_fd);

    pid_t m_pid = -1;
    int m_port = 0;
    bool m_exited = false;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_logClosed = false;
};
