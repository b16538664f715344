// The service log: its UTC stamps and the background writer that batches lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ServiceLog.h"

namespace
{
// Negative values land before 1970. The conversion to the clock's own ticks is implicit, which the
// compiler accepts only when no precision is lost.
std::chrono::system_clock::time_point AtMillis(long long a_millis)
{
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(a_millis));
}
} // namespace

TEST(ServiceLogTest, StampsAreUtcCalendarTimes)
{
    struct Case
    {
        long long millis;
        const char* stamp;
    };
    // The -1 case shows that stamps round down, not towards zero: one millisecond before the epoch
    // belongs to second 59 of the day before.
    const std::vector<Case> cases = {
        {0, "1970-01-01T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {951782400000, "2000-02-29T00:00:00.000Z"},  // a leap day of a century divisible by 400
        {4102444800000, "2100-01-01T00:00:00.000Z"}, // 2100 has no leap day
        {1735689599999, "2024-12-31T23:59:59.999Z"}, // the last millisecond of a leap year
        {1798040662123, "2026-12-23T15:44:22.123Z"},
        {7258118400000, "2200-01-01T00:00:00.000Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServiceLog::FormatStamp(AtMillis(c.millis)), c.stamp) << c.millis;

    // Every 1.3 days from 1970 to 2260 (the clock's range) against the C library.
    for (long long seconds = 0; seconds < 9140000000LL; seconds += 112345)
    {
        // The step of 112345 seconds is 1 day, 7 hours, 12 minutes and 25 seconds, so the time of
        // day shifts along with the date.
        const std::time_t time = static_cast<std::time_t>(seconds);
        std::tm utc{};
        gmtime_r(&time, &utc);
        char expected[40];
        // strftime has no field for milliseconds; the literal .000 fits because each tested time
        // is a whole second.
        std::strftime(expected, sizeof expected, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
        // ASSERT stops at the first mismatch, where EXPECT could report tens of thousands.
        ASSERT_EQ(ServiceLog::FormatStamp(AtMillis(seconds * 1000)), expected) << seconds;
    }
}

TEST(ServiceLogTest, BackgroundWriterKeepsEveryLineWholeAndInOrder)
{
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char folder[] = "/tmp/skirmora-log-test.XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/log.txt";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);

    constexpr int c_threads = 8;
    constexpr int c_linesEach = 3000;
    ServiceLog::StartBackground(fd);
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < c_linesEach; ++i)
                    ServiceLog::Write("thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                                      std::string(static_cast<std::size_t>(i % 97), 'x') + " end");
            });
    // Joining first puts the closing line behind everything the threads wrote.
    for (std::thread& thread : threads)
        thread.join();
    ServiceLog::Write("after the threads");
    ServiceLog::StopBackground(); // must write what is still queued
    ::close(fd);

    std::ifstream file(path);
    std::map<int, int> nextOf; // per thread, the line number expected next
    int lines = 0;
    bool sawLast = false;
    for (std::string line; std::getline(file, line); ++lines)
    {
        // The stamp takes 24 characters with its Z at index 23, then comes a separator, and the
        // text starts at 25. This length check keeps the index and the substr below in range.
        ASSERT_GT(line.size(), 25u) << line;
        ASSERT_EQ(line[23], 'Z') << line;
        std::istringstream words(line.substr(25));
        std::string thread, lineWord, filler, end;
        int t = -1, i = -1;
        if (line.substr(25) == "after the threads")
        {
            // The continue still runs ++lines, so this line is the extra one in the expected total
            // of 24001.
            sawLast = true;
            continue;
        }
        words >> thread >> t >> lineWord >> i;
        ASSERT_EQ(thread, "thread") << line;
        // A thread not seen before starts at 0 in the map. Lines of different threads may
        // interleave freely; just the order within one thread is checked.
        ASSERT_EQ(i, nextOf[t]) << "thread " << t << " lost or reordered a line: " << line;
        // At i = 0, 97, 194 and so on the filler is empty. Since >> skips spaces, reading it there
        // would swallow the word "end".
        if (i % 97 != 0) words >> filler;
        words >> end;
        ASSERT_EQ(filler.size(), static_cast<std::size_t>(i % 97)) << line;
        ASSERT_EQ(end, "end") << "a line was cut: " << line;
        ++nextOf[t];
    }
    ::unlink(path.c_str());
    ::rmdir(folder);
    EXPECT_TRUE(sawLast);
    EXPECT_EQ(lines, c_threads * c_linesEach + 1);
    // The order check can't notice lines missing at a thread's tail; these final counts do.
    for (int t = 0; t < c_threads; ++t)
        EXPECT_EQ(nextOf[t], c_linesEach) << t;
}

TEST(ServiceLogTest, AProgramThatEndsWithoutStoppingTheWriterKeepsItsLastLines)
{
    char folder[] = "/tmp/skirmora-log-test.XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/service.log";
    // The block runs in a child process, so its exit leaves the test alive to read the file.
    // std::exit runs exit handlers and static destructors, and StopBackground is not called here.
    EXPECT_EXIT(
        {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ServiceLog::StartBackground(fd);
            ServiceLog::Write("first");
            ServiceLog::Write("last words");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream file(path);
    std::vector<std::string> lines;
    // The text after the first space is the message, as the stamp holds no space.
    for (std::string line; std::getline(file, line);)
        lines.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "last words"}));
    std::remove(path.c_str());
    ::rmdir(folder);
}
