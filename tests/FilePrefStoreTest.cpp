/*
 * Exercises FilePrefStore against real files: values survive a reload, damaged content is moved
 * aside, and failed or killed writes leave the old file whole. The fixture gives each test a fresh
 * folder and collects log lines, so a test can check the return value, the folder's contents and
 * the log together. Tests that need limits, mounts or another user run their body in a forked
 * child, which reports back through a pipe as text, because assertions made there would not reach
 * the parent. Most tests write with one store object and read with a second, so what they see came
 * from disk. The last test spawns a separate writer program, kills it at random moments and
 * inspects the file it left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/FilePrefStore.h"
#include "platform/Log.h"
#include "platform/Md5.h"
#include "platform/Random.h"

// POSIX leaves this declaration to the program; posix_spawn gets it below so that the writer
// inherits the test's environment.
extern char** environ;

namespace
{
// Eight digits, a dash, six digits, then an optional counter such as "-2" for a name already
// taken. It is used with regex_match, so the whole name has to fit and a stray suffix fails.
const std::regex c_setAsideName(R"(prefs\.json\.bad-\d{8}-\d{6}(-\d+)?)");

// A missing file gives an empty string rather than an error, so comparing the result with
// non-empty bytes also catches a file that has vanished.
std::string ReadFile(const std::string& a_path)
{
    std::ifstream in(a_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that is destroyed at the end of the statement, which flushes and
// closes the file before the function returns.
void WriteFile(const std::string& a_path, const std::string& a_bytes)
{
    std::ofstream(a_path, std::ios::binary | std::ios::trunc) << a_bytes;
}

// Directory order is unspecified, so the names are sorted. Tests rely on this: "prefs.json" is a
// prefix of "prefs.json.bad-..." and therefore comes first, with the set-aside copy at index 1.
std::vector<std::string> Entries(const std::string& a_dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(a_dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Copying the bytes tells apart values that == treats as equal: 0.0f gives 0 while -0.0f gives
// 0x80000000.
uint32_t Bits(float a_value)
{
    uint32_t bits;
    std::memcpy(&bits, &a_value, sizeof bits);
    return bits;
}

// Same kind and same value; floats compared bit for bit, so -0 and NaN count too.
bool SameValue(const PrefValue& a_a, const PrefValue& a_b)
{
    // Must come first: once the kinds agree, std::get<float>(a_b) below cannot throw.
    if (a_a.index() != a_b.index()) return false;
    // Two NaNs match whatever their payload bits; other floats need identical bits.
    if (const float* f = std::get_if<float>(&a_a))
        return std::isnan(*f) ? std::isnan(std::get<float>(a_b)) : Bits(*f) == Bits(std::get<float>(a_b));
    return a_a == a_b;
}

// Runs a_body in a forked child, for limits and mounts the test process must not keep. The body
// returns "" when all went well, what went wrong otherwise, or "skip: why".
std::string RunInChild(const std::function<std::string()>& a_body)
{
    // The child's memory is a copy, so nothing it stores in the fixture reaches the parent. This
    // pipe carries the result text and the exit status says whether it was sent whole.
    int fds[2];
    if (pipe(fds) != 0) return std::string("pipe: ") + std::strerror(errno);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        const std::string result = a_body();
        const bool sent = write(fds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        // _exit skips static destructors and exit handlers, and the child never returns into the
        // test runner, which would otherwise go on with the remaining tests a second time.
        _exit(sent ? 0 : 1);
    }
    // The parent has to drop its own write end, or the read loop would never see end of file. It
    // also makes the loop end at once when fork failed and no child exists.
    close(fds[1]);
    std::string result;
    char buffer[512];
    // The pipe is drained before waitpid: a child blocked on a full pipe would never exit, and the
    // parent would wait for it forever.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // A failed fork is noticed only here, after both pipe ends are closed, so no descriptor leaks
    // on that path.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return "could not run the child";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child died, wait status " + std::to_string(status);
    return result;
}

// Mounts a 64 KiB tmpfs over a_dir in a private mount namespace of this (child) process, so it
// can be filled or made read-only without touching the machine. "" or "skip: why".
std::string PrivateTmpfs(const std::string& a_dir)
{
    // Call this only inside RunInChild. The namespace, and the mount with it, goes away when the
    // child exits, so no unmount is needed.
    if (geteuid() != 0) return "skip: a private tmpfs needs root";
    if (unshare(CLONE_NEWNS) != 0)
        return std::string("skip: no private mount namespace: ") + std::strerror(errno);
    // The whole mount tree is made private first. With shared propagation the tmpfs mounted next
    // would show up in the parent's namespace as well.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", a_dir.c_str(), "tmpfs", 0, "size=64k") != 0)
        return std::string("skip: cannot mount a tmpfs: ") + std::strerror(errno);
    return "";
}

// Gives each test its own folder, the path of a store that does not exist yet, and a record of the
// log lines emitted while it runs.
class FilePrefStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and m_dir is set
        // only after it has succeeded.
        std::string dir = testing::TempDir() + "prefs-XXXXXX";
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        m_dir = dir;
        m_path = m_dir + "/prefs.json";
        m_logId = Log::Subscribe([this](LogLevel, const std::string& a_line) { m_log.push_back(a_line); });
    }

    void TearDown() override
    {
        // The subscriber captures this, so it has to go before the fixture is destroyed.
        Log::Unsubscribe(m_logId);
        std::error_code ignored;
        // A test may have left the folder at mode 0555, and its entries cannot be removed without
        // write permission. The error_code overloads keep clean-up from throwing.
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Writes a small store that a failing write must leave as it is.
    bool WriteOldStore()
    {
        // The && chain stops at the first failure, so true means that both values were accepted
        // after a good load. The values "keep" = "old" and "n" = 1 are what later checks look for.
        FilePrefStore store(m_path);
        return store.Load() && store.SetString("keep", "old") && store.SetInt("n", 1);
    }

    // A write that cannot be made durable: Set says false and gives the kind of failure, the value
    // lives on in memory but not as stored, the file keeps its old bytes, the temporary is gone and
    // one log line gives a_reason.
    std::string CheckFailedWrite(const std::string& a_reason, PrefWriteError a_kind)
    {
        // The caller must have written the old store and set up the obstacle beforehand. The old
        // bytes are taken before the store is opened, so a change made by Load would be noticed
        // too.
        const std::string old = ReadFile(m_path);
        FilePrefStore store(m_path);
        if (!store.Load()) return "the old store did not load";
        // 8 KiB is more than the 4 KiB file size limit one test sets, and the old store next to it
        // is only a few dozen bytes.
        const std::string big(8192, 'x');
        // Cleared after Load so that the count of one below covers the failed write alone.
        m_log.clear();
        if (store.SetString("big", big)) return "Set reported success";
        if (store.GetString("big") != big || store.GetString("keep") != "old")
            return "values lost from memory";
        if (store.GetWriteError() != a_kind) return "wrong kind of failure";
        // GetString shows the value in memory, GetStoredString the last one known to be on disk.
        // The default "none" proves that "big" was never counted as stored.
        if (store.GetStoredString("big", "none") != "none" || store.GetStoredString("keep") != "old")
            return "the failed value counts as stored";
        if (ReadFile(m_path) != old) return "old contents changed on disk";
        if (access(FilePrefStore::TempPath(m_path).c_str(), F_OK) == 0) return "temporary left behind";
        // rfind with position 0 is a prefix test: it looks for "Prefs: " at the start and nowhere
        // else.
        if (m_log.size() != 1 || m_log[0].rfind("Prefs: ", 0) != 0 ||
            m_log[0].find(a_reason) == std::string::npos)
            return "expected one line naming \"" + a_reason + "\", got " + std::to_string(m_log.size()) +
                   ": " + (m_log.empty() ? "" : m_log[0]);
        return "";
    }

    std::string m_dir;
    std::string m_path;
    // Lines in order of arrival. Tests clear it to narrow the count to one step; a forked child
    // fills its own copy.
    std::vector<std::string> m_log;
    int m_logId = 0;
};

// Turns the text from RunInChild into a test result. GTEST_SKIP returns from this function only,
// not from the calling test, so the call belongs at the end of a test.
void ExpectPassed(const std::string& a_result)
{
    if (a_result.rfind("skip: ", 0) == 0) GTEST_SKIP() << a_result.substr(6);
    EXPECT_EQ(a_result, "");
}

TEST_F(FilePrefStoreTest, EveryKindSurvivesAReload)
{
    // Edge values of each kind: both ends of int, the largest and the smallest subnormal float,
    // 16777215 (2^24 - 1, the largest odd integer a float holds), signed zero, infinities and NaN.
    // The strings include an embedded zero byte, which needs the explicit length of 3, and bytes
    // that are not UTF-8. Keys are tested as well, down to the empty one.
    const std::map<std::string, PrefValue> values = {
        {"atki_", 0},
        {"neg", -17},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"settingVolumeX", 0.1f},
        {"minus zero", -0.0f},
        {"neg float", -3.75f},
        {"big float", FLT_MAX},
        {"tiny float", FLT_TRUE_MIN},
        {"odd float", 16777215.0f},
        {"inf", INFINITY},
        {"-inf", -INFINITY},
        {"nan", NAN},
        {"LNG", std::string("Russian")},
        {"empty", std::string()},
        {"unicode", std::string("Grüße, Вароста, 你好, 𝄞")},
        {"escapes", std::string("quote \" backslash \\ newline \n tab \t {1}{2}}[abc")},
        {"nul", std::string("a\0b", 3)},
        {"not utf-8", std::string("\xFF\xC3(\x80")},
        {"long", std::string(100000, 'z')},
        {"key with \"quotes\" and \\", 1},
        {"ключ 键", 2},
        {"", 3},
    };
    {
        FilePrefStore store(m_path);
        ASSERT_TRUE(store.Load());
        for (const auto& [key, value] : values)
        {
            // Stays false if the variant holds none of the three kinds, so a kind added without a
            // branch here fails the test.
            bool ok = false;
            if (const int* i = std::get_if<int>(&value)) ok = store.SetInt(key, *i);
            if (const float* f = std::get_if<float>(&value)) ok = store.SetFloat(key, *f);
            if (const std::string* s = std::get_if<std::string>(&value)) ok = store.SetString(key, *s);
            EXPECT_TRUE(ok) << key;
        }
    }
    FilePrefStore reloaded(m_path);
    ASSERT_TRUE(reloaded.Load());
    const std::map<std::string, PrefValue> all = reloaded.All();
    // Equal sizes plus a match for each expected key rule out extra entries in the file.
    ASSERT_EQ(all.size(), values.size());
    for (const auto& [key, value] : values)
        EXPECT_TRUE(all.count(key) && SameValue(all.at(key), value)) << "key \"" << key << "\"";
    EXPECT_EQ(reloaded.GetFloat("settingVolumeX"), 0.1f);
    // Neither a temporary nor a set-aside copy may remain after ordinary writes.
    EXPECT_EQ(Entries(m_dir), std::vector<std::string>{"prefs.json"});
    EXPECT_TRUE(m_log.empty());
}

TEST_F(FilePrefStoreTest, FloatsRoundTripBitForBit)
{
    // A fixed seed makes a failure repeat with the same floats.
    Random::InitState(77);
    std::vector<float> floats;
    {
        FilePrefStore store(m_path);
        ASSERT_TRUE(store.Load());
        while (floats.size() < 200)
        {
            // Drawing raw bits instead of a number from a range reaches both signs, very large and
            // very small exponents, and subnormals.
            const uint32_t bits = Random::NextUInt();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            // NaNs are left out because the comparison below is on exact bits, and a NaN's payload
            // is not something the store has to keep.
            if (std::isnan(f)) continue;
            ASSERT_TRUE(store.SetFloat("f" + std::to_string(floats.size()), f));
            floats.push_back(f);
        }
    }
    FilePrefStore reloaded(m_path);
    ASSERT_TRUE(reloaded.Load());
    // The default is NAN, whose bits can equal none of the stored values, so a missing key cannot
    // pass by chance.
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(Bits(reloaded.GetFloat("f" + std::to_string(i), NAN)), Bits(floats[i])) << floats[i];
}

TEST_F(FilePrefStoreTest, DefaultsWhenAbsentOrOfAnotherKind)
{
    // Loading with no file present is a success, not damage: Load returns true, nothing is logged
    // and the getters fall back to their defaults.
    FilePrefStore store(m_path);
    EXPECT_TRUE(store.Load());
    EXPECT_TRUE(Entries(m_dir).empty()) << "loading a missing store creates nothing";
    EXPECT_EQ(store.GetInt("n", 7), 7);
    EXPECT_FALSE(store.HasKey("n"));

    ASSERT_TRUE(store.SetInt("n", 5));
    ASSERT_TRUE(store.SetString("gone", "soon"));
    ASSERT_TRUE(store.DeleteKey("gone"));
    FilePrefStore reloaded(m_path);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.GetInt("n", 7), 5);
    // Getters do not convert between kinds: the stored int 5 read as a float gives the default
    // 1.5, not 5.0, and read as a string gives "d".
    EXPECT_EQ(reloaded.GetFloat("n", 1.5f), 1.5f);
    EXPECT_EQ(reloaded.GetString("n", "d"), "d");
    EXPECT_FALSE(reloaded.HasKey("gone"));
    EXPECT_EQ(reloaded.GetString("gone", "d"), "d");
    EXPECT_TRUE(m_log.empty());
}

TEST_F(FilePrefStoreTest, DamagedFilesAreSetAsideAndDefaultsUsed)
{
    // Each of these makes the file as a whole unusable. The junk needs its length of 11 because it
    // contains zero bytes, and the 100000 nested brackets would exhaust the stack of a parser that
    // recurses without a limit.
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"not JSON", "hello"},
        {"binary junk", std::string("\x00\xFF\x13\x37\xC3\x00\x80junk", 11)},
        {"truncated", "{\"a\": {\"i\": 3}, \"b\": {\"s\": \"hel"},
        {"trailing junk", "{\"a\": {\"i\": 3}} x"},
        {"invalid UTF-8 in JSON text", "{\"a\": {\"s\": \"\xFF\"}}"},
        {"array at top", "[1, 2, 3]"},
        {"deeply nested", std::string(100000, '[') + std::string(100000, ']')},
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        WriteFile(m_path, bytes);
        m_log.clear();
        FilePrefStore store(m_path);
        EXPECT_FALSE(store.Load());
        EXPECT_TRUE(store.All().empty());
        // The truncated and trailing-junk cases contain a readable "a" of 3. Getting 9 shows that
        // nothing is salvaged from text that is not valid JSON as a whole.
        EXPECT_EQ(store.GetInt("a", 9), 9);

        const std::vector<std::string> entries = Entries(m_dir);
        // A single entry means that the damaged file was moved, not copied, and that Load did not
        // write a new store in its place.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(std::regex_match(entries[0], c_setAsideName)) << entries[0];
        EXPECT_EQ(ReadFile(m_dir + "/" + entries[0]), bytes);
        ASSERT_EQ(m_log.size(), 1u);
        // Only the start of the line is compared; what follows the name may differ from case to
        // case.
        EXPECT_EQ(m_log[0].rfind("Prefs: store unreadable, set aside as " + entries[0], 0), 0u) << m_log[0];
        // Taking the notice also clears it, so a caller can tell the player once without keeping a
        // flag.
        const std::optional<PrefSetAside> aside = store.TakeSetAside();
        ASSERT_TRUE(aside.has_value());
        EXPECT_TRUE(aside->wholeStore);
        EXPECT_EQ(aside->copy, m_dir + "/" + entries[0]);
        EXPECT_FALSE(store.TakeSetAside().has_value()) << "told once";

        // The store goes on, and its next write makes a good file again.
        ASSERT_TRUE(store.SetInt("a", 1));
        FilePrefStore reloaded(m_path);
        EXPECT_TRUE(reloaded.Load());
        EXPECT_EQ(reloaded.GetInt("a", 9), 1);
        // The cases share one folder, so both files go before the next case counts its entries.
        std::filesystem::remove(m_dir + "/" + entries[0]);
        std::filesystem::remove(m_path);
    }
}

// One entry that does not read costs only itself: every other entry stays, the old file is kept
// as it was under the set-aside name, and the store on disk is whole again at once.
TEST_F(FilePrefStoreTest, OneBadEntryCostsOnlyItself)
{
    // The text after the name is put in as the value of "a". The two int cases lie one step
    // outside the range: INT_MAX is 2147483647 and INT_MIN is -2147483648.
    const std::pair<const char*, std::string> cases[] = {
        {"bare value", "3"},
        {"unknown kind", "{\"q\": 2}"},
        {"two kinds", "{\"i\": 1, \"s\": \"x\"}"},
        {"no kind", "{}"},
        {"int too large", "{\"i\": 2147483648}"},
        {"int too small", "{\"i\": -2147483649}"},
        {"int holds a fraction", "{\"i\": 1.5}"},
        {"float beyond range", "{\"f\": 1e300}"},
        {"float holds a word", "{\"f\": \"many\"}"},
        {"string holds a number", "{\"s\": 5}"},
        {"bytes not hexadecimal", "{\"b\": \"zz\"}"},
        {"bytes odd length", "{\"b\": \"abc\"}"},
    };
    for (const auto& [name, entry] : cases)
    {
        SCOPED_TRACE(name);
        // The bad entry sits between good ones, so a reader that stops at the first error would
        // lose "atki_" and "LNG" and fail the comparison below.
        const std::string bytes = "{\"sg_1\": {\"s\": \"slot one\"}, \"a\": " + entry +
                                  ", \"atki_\": {\"i\": 12}, \"LNG\": {\"s\": \"de\"}}";
        WriteFile(m_path, bytes);
        m_log.clear();
        FilePrefStore store(m_path);
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(store.All(),
                  (std::map<std::string, PrefValue>{
                      {"LNG", std::string("de")}, {"atki_", 12}, {"sg_1", std::string("slot one")}}));

        // Unlike a wholly unreadable file, this leaves two: the rewritten store and the untouched
        // original under its new name.
        const std::vector<std::string> entries = Entries(m_dir);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0], "prefs.json");
        EXPECT_TRUE(std::regex_match(entries[1], c_setAsideName)) << entries[1];
        EXPECT_EQ(ReadFile(m_dir + "/" + entries[1]), bytes);
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_EQ(m_log[0], "Prefs: 1 entry unreadable (a), store set aside as " + entries[1] +
                                ", the other entries kept");

        const std::optional<PrefSetAside> aside = store.TakeSetAside();
        ASSERT_TRUE(aside.has_value());
        EXPECT_FALSE(aside->wholeStore);
        EXPECT_EQ(aside->keys, std::vector<std::string>{"a"});
        EXPECT_EQ(aside->copy, m_dir + "/" + entries[1]);
        EXPECT_FALSE(store.TakeSetAside().has_value()) << "told once";

        // The kept entries are on disk already: the next start reads them and has nothing to tell.
        FilePrefStore reloaded(m_path);
        EXPECT_TRUE(reloaded.Load());
        // Load returning true here also proves that the bad entry is not in the rewritten file.
        EXPECT_EQ(reloaded.All(), store.All());
        EXPECT_FALSE(reloaded.TakeSetAside().has_value());
        std::filesystem::remove(m_dir + "/" + entries[1]);
        std::filesystem::remove(m_path);
    }
}

// The JSON is well formed but neither entry reads. With nothing to keep, Load writes no new store,
// hence the single file, and the notice names both keys.
TEST_F(FilePrefStoreTest, AStoreOfBadEntriesOnlyIsSetAsideAndStartsEmpty)
{
    const std::string bytes = "{\"a\": {\"i\": 2147483648}, \"b\": {\"q\": 1}}";
    WriteFile(m_path, bytes);
    FilePrefStore store(m_path);
    EXPECT_FALSE(store.Load());
    EXPECT_TRUE(store.All().empty());
    const std::vector<std::string> entries = Entries(m_dir);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(ReadFile(m_dir + "/" + entries[0]), bytes);
    const std::optional<PrefSetAside> aside = store.TakeSetAside();
    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(aside->keys, (std::vector<std::string>{"a", "b"}));
    // Nothing is left to read there, so the next start must not find and report it again.
    ASSERT_TRUE(store.SetInt("n", 1));
    FilePrefStore reloaded(m_path);
    EXPECT_TRUE(reloaded.Load());
    // The new store and the first copy; a third file would mean that the old damage had been set
    // aside again.
    EXPECT_EQ(Entries(m_dir).size(), 2u);
}

TEST_F(FilePrefStoreTest, NonFilesInPlaceAreSetAside)
{
    // Things at the store's path that can be renamed but not read as a file. The directory has
    // content, so it cannot be replaced or removed like an empty one.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"directory",
         [&]
         {
             std::filesystem::create_directory(m_path);
             WriteFile(m_path + "/inside", "x");
         }},
        // Opening a pipe for reading would wait for a writer forever.
        {"pipe", [&] { mkfifo(m_path.c_str(), 0644); }},
    };
    for (const auto& [name, make] : cases)
    {
        SCOPED_TRACE(name);
        make();
        m_log.clear();
        FilePrefStore store(m_path);
        EXPECT_FALSE(store.Load());
        const std::vector<std::string> entries = Entries(m_dir);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(std::regex_match(entries[0], c_setAsideName)) << entries[0];
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_EQ(m_log[0].rfind("Prefs: store unreadable, set aside as " + entries[0], 0), 0u) << m_log[0];
        EXPECT_TRUE(store.SetInt("a", 1));
        // SetInt must have created a real file at the path, not written into the pipe or failed on
        // the directory.
        EXPECT_TRUE(std::filesystem::is_regular_file(m_path));
        // remove_all is needed here because the entry set aside may be a directory with a file
        // inside.
        std::filesystem::remove_all(m_dir + "/" + entries[0]);
        std::filesystem::remove(m_path);
    }
}

TEST_F(FilePrefStoreTest, UnreadableFileIsSetAside)
{
    // The store is written while the file can still be read, so only the permission bits stand
    // between the child and good content.
    ASSERT_TRUE(WriteOldStore());
    ASSERT_EQ(chmod(m_path.c_str(), 0), 0);
    // Root reads whatever the permission bits say, so the child gives up root first.
    ASSERT_EQ(chmod(m_dir.c_str(), 0777), 0);
    ExpectPassed(RunInChild(
        [&]() -> std::string
        {
            if (geteuid() == 0 && setuid(65534) != 0)
                return std::string("skip: cannot drop root: ") + strerror(errno);
            // A parent of the test folder may also be closed to that user. This is a limit of the
            // machine, not of the store, so the test is skipped.
            if (access(m_dir.c_str(), W_OK | X_OK) != 0)
                return "skip: the test folder is closed to an unprivileged user";
            FilePrefStore store(m_path);
            m_log.clear();
            if (store.Load()) return "unreadable file loaded";
            if (store.HasKey("keep")) return "values from an unreadable file";
            if (m_log.size() != 1 || m_log[0].find("set aside as prefs.json.bad-") == std::string::npos ||
                m_log[0].find(std::strerror(EACCES)) == std::string::npos)
                return "log: " + (m_log.empty() ? std::string("nothing") : m_log[0]);
            if (access(m_path.c_str(), F_OK) == 0) return "file not set aside";
            return "";
        }));
}

TEST_F(FilePrefStoreTest, SecondDamagedFileGetsItsOwnName)
{
    // Both within the same second most likely: the second name must not replace the first.
    for (const char* junk : {"first junk", "second junk"})
    {
        WriteFile(m_path, junk);
        FilePrefStore store(m_path);
        EXPECT_FALSE(store.Load());
    }
    const std::vector<std::string> entries = Entries(m_dir);
    ASSERT_EQ(entries.size(), 2u);
    std::vector<std::string> contents;
    for (const std::string& name : entries)
    {
        EXPECT_TRUE(std::regex_match(name, c_setAsideName)) << name;
        contents.push_back(ReadFile(m_dir + "/" + name));
    }
    // The names need not sort in the order in which the files were set aside, so the contents are
    // compared as a sorted pair.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first junk", "second junk"}));
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_NE(m_log[0], m_log[1]);
}

// Simulates a crash in the middle of a write. The half-written temporary is deleted without being
// read or reported, and the real store loads as usual.
TEST_F(FilePrefStoreTest, LeftoverTemporaryIsRemovedAtLoad)
{
    ASSERT_TRUE(WriteOldStore());
    WriteFile(FilePrefStore::TempPath(m_path), "{\"keep\": {\"s\": \"half-writ");
    FilePrefStore store(m_path);
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.GetString("keep"), "old");
    EXPECT_EQ(Entries(m_dir), std::vector<std::string>{"prefs.json"});
    EXPECT_TRUE(m_log.empty());
}

// A batch's changes reach the disk together at its outermost end, and nothing before it.
TEST_F(FilePrefStoreTest, ABatchWritesItsChangesOnceAtItsEnd)
{
    // Batches nest: only the end that matches the first BeginBatch writes. The file is compared
    // byte for byte after the inner end, then read back by a second store after the outer one.
    ASSERT_TRUE(WriteOldStore());
    const std::string old = ReadFile(m_path);
    FilePrefStore store(m_path);
    ASSERT_TRUE(store.Load());
    store.BeginBatch();
    EXPECT_TRUE(store.SetInt("atki_", 7));
    store.BeginBatch();
    EXPECT_TRUE(store.SetString("keep", "new"));
    EXPECT_TRUE(store.DeleteKey("n"));
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(ReadFile(m_path), old) << "the inner end writes nothing";
    EXPECT_EQ(store.GetInt("atki_"), 7) << "the values are there meanwhile";
    EXPECT_TRUE(store.EndBatch());
    FilePrefStore reloaded(m_path);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.GetInt("atki_"), 7);
    EXPECT_EQ(reloaded.GetString("keep"), "new");
    EXPECT_FALSE(reloaded.HasKey("n"));
    // After the batch every change writes through again.
    EXPECT_TRUE(store.SetInt("atki_", 8));
    FilePrefStore again(m_path);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetInt("atki_"), 8);
}

TEST_F(FilePrefStoreTest, ABatchThatCannotBeWrittenSaysSoAtItsEnd)
{
    ExpectPassed(RunInChild(
        [&]() -> std::string
        {
            const std::string mounted = PrivateTmpfs(m_dir);
            if (!mounted.empty()) return mounted;
            if (!WriteOldStore()) return "could not write the old store";
            const std::string old = ReadFile(m_path);
            FilePrefStore store(m_path);
            if (!store.Load()) return "the old store did not load";
            store.BeginBatch();
            // Inside a batch a setter returns true because no write is attempted yet; the failure
            // can only show at EndBatch.
            if (!store.SetString("keep", "new")) return "a change inside the batch was refused";
            // Remounting after the change makes the final write the first to meet the read-only
            // folder. Root ignores permission bits, so chmod would not do.
            if (mount("none", m_dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return std::string("skip: cannot make the folder read-only: ") + std::strerror(errno);
            if (store.EndBatch()) return "the end reported success";
            if (ReadFile(m_path) != old) return "old contents changed on disk";
            if (store.GetString("keep") != "new") return "the value was lost from memory";
            return "";
        }));
}

TEST_F(FilePrefStoreTest, FailedWriteFileTooLargeKeepsOldContents)
{
    ASSERT_TRUE(WriteOldStore());
    ExpectPassed(RunInChild(
        [&]() -> std::string
        {
            // Writes past the limit fail with EFBIG; the signal that would end the process is ignored.
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are both 4096 bytes: the old store fits, the 8192-byte value
            // does not. A lowered hard limit cannot be raised again without privilege, one reason
            // to run this in a child.
            const rlimit limit{4096, 4096};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return std::string("setrlimit: ") + std::strerror(errno);
            return CheckFailedWrite(std::strerror(EFBIG), PrefWriteError::eFull);
        }));
}

TEST_F(FilePrefStoreTest, FailedWriteDiskFullKeepsOldContentsAndRetries)
{
    ExpectPassed(RunInChild(
        [&]() -> std::string
        {
            const std::string mounted = PrivateTmpfs(m_dir);
            if (!mounted.empty()) return mounted;
            if (!WriteOldStore()) return "could not write the old store";
            const std::string filler = m_dir + "/filler";
            const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd < 0) return std::string("filler: ") + std::strerror(errno);
            const std::string block(4096, 'f');
            // Writes until the disk takes no more; a short write still counts as progress and the
            // loop goes on.
            while (write(fd, block.data(), block.size()) > 0)
                continue;
            // Kept before close, which may overwrite errno. Anything but ENOSPC means that the
            // disk is not full and the check below would prove nothing.
            const int error = errno;
            close(fd);
            if (error != ENOSPC) return std::string("filling the disk: ") + std::strerror(error);

            const std::string failed = CheckFailedWrite(std::strerror(ENOSPC), PrefWriteError::eFull);
            if (!failed.empty()) return failed;

            // Room again: setting the same value now writes it, since the disk is behind.
            unlink(filler.c_str());
            FilePrefStore store(m_path);
            store.Load();
            const std::string big(8192, 'x');
            if (!store.SetString("big", big)) return "no write after making room";
            // The second call with an unchanged value must return true as well, as the disk
            // already holds it.
            if (!store.SetString("big", big)) return "unchanged value reported as failed";
            FilePrefStore reloaded(m_path);
            if (!reloaded.Load() || reloaded.GetString("big") != big)
                return "value missing after making room";
            return "";
        }));
}

// A value whose write failed is not dropped: the next change writes it too, once there is room.
TEST_F(FilePrefStoreTest, AFailedValueIsWrittenWithTheNextChange)
{
    ExpectPassed(RunInChild(
        [&]() -> std::string
        {
            const std::string mounted = PrivateTmpfs(m_dir);
            if (!mounted.empty()) return mounted;
            FilePrefStore store(m_path);
            store.Load();
            if (!store.SetString("sg_1", "old")) return "could not write the old store";
            const std::string filler = m_dir + "/filler";
            const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string block(1024, 'f');
            while (write(fd, block.data(), block.size()) > 0)
                continue;
            close(fd);

            // Too large for the full disk, so memory holds the new text while the stored value
            // stays "old".
            const std::string slot(8192, 's');
            if (store.SetString("sg_1", slot)) return "write on a full disk reported as done";
            if (store.GetStoredString("sg_1") != "old") return "stored value is not the one on disk";
            // The disk is still full, so a small change fails too.
            if (store.SetInt("atda_", 5)) return "second write on a full disk reported as done";
            unlink(filler.c_str());
            // Only "atda_" is set here, yet the check after the reload also expects the earlier
            // "sg_1" text, so this one write has to carry both.
            if (!store.SetInt("atda_", 6)) return "no write after making room";
            if (store.GetWriteError() != PrefWriteError::eNone) return "failure still reported";
            if (store.GetStoredString("sg_1") != slot) return "the slot is not counted as stored";
            FilePrefStore reloaded(m_path);
            if (!reloaded.Load() || reloaded.GetString("sg_1") != slot || reloaded.GetInt("atda_") != 6)
                return "the earlier value was not written with the next change";
            return "";
        }));
}

TEST_F(FilePrefStoreTest, FailedWriteReadOnlyFolderKeepsOldContents)
{
    ExpectPassed(RunInChild(
        [&]() -> std::string
        {
            // Root writes into any folder whatever its permission bits: it gets a read-only mount.
            const bool root = geteuid() == 0;
            if (root)
            {
                const std::string mounted = PrivateTmpfs(m_dir);
                if (!mounted.empty()) return mounted;
            }
            if (!WriteOldStore()) return "could not write the old store";
            // Unlike the mount in PrivateTmpfs, a failure here is reported as an error and not as
            // a skip, since the folder could be set up until now.
            const bool readOnly =
                root ? mount("none", m_dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0
                     : chmod(m_dir.c_str(), 0555) == 0;
            if (!readOnly) return std::string("cannot make the folder read-only: ") + std::strerror(errno);
            // The two ways of closing the folder give different errno texts, but both must count
            // as the same kind, eDenied.
            return CheckFailedWrite(std::strerror(root ? EROFS : EACCES), PrefWriteError::eDenied);
        }));
}

// The checks on what the killed writer left: a whole store whose values agree with each other
// (see tests/tools/prefs_writer.cpp). Returns the last round on disk, or -1 with a failure added.
int CheckWriterFile(const std::string& a_path)
{
    // The raw text is checked before any store opens the path, because Load would move a damaged
    // file aside and the evidence with it.
    const std::string text = ReadFile(a_path);
    if (!nlohmann::json::accept(text))
    {
        ADD_FAILURE() << "not JSON: " << text.substr(0, 200);
        return -1;
    }
    FilePrefStore store(a_path);
    if (!store.Load())
    {
        ADD_FAILURE() << "not a store file";
        return -1;
    }
    const int last = store.GetInt("n", -1);
    const float f = store.GetFloat("f", -1);
    // The value of f is the round divided by 8, which a float holds exactly for small rounds, so
    // == is sound. It may be one round ahead of n: with n at 40, both 5.0 and 5.125 pass.
    EXPECT_TRUE(f == static_cast<float>(last) / 8 || f == static_cast<float>(last + 1) / 8)
        << f << " at " << last;
    for (const auto& [key, value] : store.All())
    {
        if (key == "n" || key == "f") continue;
        // The other entries look like "i=57...;" followed by the MD5 of the text before the last
        // semicolon, so a torn or mixed value shows up as a wrong digest.
        const std::string* s = std::get_if<std::string>(&value);
        const size_t cut = s ? s->rfind(';') : std::string::npos;
        if (key[0] != 'k' || cut == std::string::npos || Md5::Hex(s->substr(0, cut)) != s->substr(cut + 1) ||
            s->rfind("i=", 0) != 0)
        {
            ADD_FAILURE() << "damaged entry " << key;
            continue;
        }
        // Skips "i="; atoi stops at the first character that is not a digit. Keys repeat every 50
        // rounds, so round 57 belongs in k7.
        const int round = std::atoi(s->c_str() + 2);
        EXPECT_EQ(key, "k" + std::to_string(round % 50));
        EXPECT_LE(round, last + 1) << key;
        // The text of round n was set just before n itself.
        if (round % 50 == last % 50)
        {
            EXPECT_EQ(round, last) << key;
        }
    }
    return last;
}

TEST_F(FilePrefStoreTest, KilledWriterLeavesAWholeFile)
{
    Random::InitState(1223);
    // No round is on disk before the first run. The file is kept between runs, so each writer has
    // to carry on from what the killed one left.
    int last = -1;
    for (int run = 0; run < 200; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        int out[2];
        // Close-on-exec keeps the writer from inheriting the pipe's own descriptors. The copy made
        // on its standard output does not carry that flag, so it is the one write end that stays
        // open there.
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string tool = SKIRMORA_TOOL_prefs_writer;
        char* argv[] = {tool.data(), m_path.data(), nullptr};
        pid_t pid = -1;
        // posix_spawn returns the error number instead of setting errno, hence strerror(spawned)
        // below.
        const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        // Without this the read below would block forever if the writer died early, because the
        // parent itself would hold the pipe open.
        close(out[1]);
        ASSERT_EQ(spawned, 0) << std::strerror(spawned);

        // Wait for a few finished rounds, then let it run into the next ones for a random moment
        // (the moment decides only where the kill lands, never what the checks expect).
        const int rounds = Random::Range(1, 3);
        std::string reports;
        char report = 0;
        // The writer sends one '+' for each finished round. The loop also ends when the pipe
        // closes, and the short string then fails the check below.
        while (static_cast<int>(reports.size()) < rounds && read(out[0], &report, 1) == 1)
            reports += report;
        std::this_thread::sleep_for(std::chrono::microseconds(Random::Range(0, 2000)));
        kill(pid, SIGKILL);
        int status = 0;
        // The child is reaped and the pipe closed before the assertions, so a failure there leaves
        // no process behind.
        waitpid(pid, &status, 0);
        close(out[0]);
        ASSERT_EQ(reports, std::string(static_cast<size_t>(rounds), '+')) << "the writer failed or stopped";
        // A writer that had already ended by itself would show an exit status here, and the run
        // would not have tested a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "wait status " << status;

        // At most the one temporary of the interrupted write; never a set-aside file.
        std::vector<std::string> entries = Entries(m_dir);
        const std::string temp = std::filesystem::path(FilePrefStore::TempPath(m_path)).filename().string();
        // Removes the temporary if it is there and does nothing otherwise, since the kill may land
        // between two writes.
        std::erase(entries, temp);
        ASSERT_EQ(entries, std::vector<std::string>{"prefs.json"});

        // Every reported round is on disk.
        const int now = CheckWriterFile(m_path);
        // With 10 as the last round and three reports, rounds 11 to 13 were finished, so at least
        // 13 is expected. More is fine, as the writer ran on until the kill.
        ASSERT_GE(now, last + rounds);
        last = now;
    }
}
} // namespace
