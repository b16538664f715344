#include "ServiceLog.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace
{
// Queued bytes beyond which callers wait for the writer: memory stays bounded when the log's
// reader stalls.
constexpr std::size_t c_maxQueuedBytes = 4 * 1024 * 1024;
// While lines keep coming, the writer takes them this often, or sooner once this many bytes wait.
constexpr std::chrono::milliseconds c_batchInterval{10};
constexpr std::size_t c_flushBytes = 64 * 1024;

struct Background
{
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable drained;
    std::string pending;
    bool running = false;
    bool stopping = false;
    bool sleeping = false;  // the writer waits for a line, not for the interval to pass
    bool wroteLast = false; // the writer's last look found lines
    int fd = -1;
    std::thread thread;

    // A program that ends without StopBackground() still writes its last lines, and a thread
    // left running would end it through std::terminate instead.
    ~Background()
    {
        if (!thread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        queued.notify_all();
        thread.join();
    }
};

Background& State()
{
    static Background s_state;
    return s_state;
}

void WriteAll(int a_fd, const std::string& a_bytes)
{
    std::size_t written = 0;
    while (written < a_bytes.size())
    {
        const ssize_t n = ::write(a_fd, a_bytes.data() + written, a_bytes.size() - written);
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

void WriterLoop()
{
    Background& state = State();
    std::string batch;
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;)
    {
        if (state.pending.empty() && !state.stopping)
        {
            // Lines came in the last interval: take the next interval's lines in one go, without
            // being woken for each. Nothing came: sleep until a line does.
            if (state.wroteLast)
                state.queued.wait_for(lock, c_batchInterval,
                                      [&] { return state.pending.size() >= c_flushBytes || state.stopping; });
            else
            {
                state.sleeping = true;
                state.queued.wait(lock, [&] { return !state.pending.empty() || state.stopping; });
                state.sleeping = false;
            }
        }
        if (state.pending.empty())
        {
            if (state.stopping) return;
            state.wroteLast = false;
            continue;
        }
        batch.swap(state.pending);
        state.pending.clear();
        state.wroteLast = true;
        lock.unlock();
        state.drained.notify_all();
        WriteAll(state.fd, batch);
        batch.clear();
        lock.lock();
    }
}

// Digits of a_value, a_width of them with leading zeros.
void AppendDigits(std::string& a_text, std::int64_t a_value, int a_width)
{
    char digits[20];
    for (int i = a_width - 1; i >= 0; --i)
    {
        digits[i] = static_cast<char>('0' + a_value % 10);
        a_value /= 10;
    }
    a_text.append(digits, static_cast<std::size_t>(a_width));
}
} // namespace

std::string ServiceLog::FormatStamp(std::chrono::system_clock::time_point a_time)
{
    // By hand instead of gmtime_r, which takes the C library's time zone lock on every call.
    using namespace std::chrono;
    const std::int64_t millis = duration_cast<milliseconds>(a_time.time_since_epoch()).count();
    std::int64_t days = millis / 86400000;
    std::int64_t dayMillis = millis % 86400000;
    if (dayMillis < 0)
    {
        dayMillis += 86400000;
        --days;
    }
    // Civil date from days since 1970-01-01, in 400-year eras starting on March 1st.
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    std::string text;
    text.reserve(32);
    AppendDigits(text, year, 4);
    text += '-';
    AppendDigits(text, month, 2);
    text += '-';
    AppendDigits(text, day, 2);
    text += 'T';
    AppendDigits(text, dayMillis / 3600000, 2);
    text += ':';
    AppendDigits(text, dayMillis / 60000 % 60, 2);
    text += ':';
    AppendDigits(text, dayMillis / 1000 % 60, 2);
    text += '.';
    AppendDigits(text, dayMillis % 1000, 3);
    text += 'Z';
    return text;
}

void ServiceLog::Write(const std::string& a_line)
{
    std::string line = FormatStamp(std::chrono::system_clock::now());
    line += ' ';
    line += a_line;
    line += '\n';

    Background& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (!state.running)
    {
        lock.unlock();
        // One write per line: the kernel keeps whole writes apart, so threads need no lock of ours.
        WriteAll(STDERR_FILENO, line);
        return;
    }
    state.drained.wait(lock, [&] { return state.pending.size() < c_maxQueuedBytes || !state.running; });
    state.pending += line;
    // A busy writer looks again by itself; waking it for every line would cost a system call each.
    const bool wake = state.sleeping || state.pending.size() >= c_flushBytes;
    lock.unlock();
    if (wake) state.queued.notify_one();
}

void ServiceLog::StartBackground(int a_fd)
{
    Background& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.running) return;
    state.fd = a_fd;
    state.stopping = false;
    state.running = true;
    state.thread = std::thread(WriterLoop);
}

void ServiceLog::StopBackground()
{
    Background& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.running) return;
        state.stopping = true;
    }
    state.queued.notify_all();
    state.thread.join();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Lines that came after the writer's last look.
    WriteAll(state.fd, state.pending);
    state.pending.clear();
    state.running = false;
    state.drained.notify_all();
}
