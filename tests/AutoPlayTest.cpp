// The campaign bot run as the program: whole campaigns through the automation, their result line,
// and the flag's place on the command line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace
{
// The new map holds 44 enemy sectors with 307 enemies in all: a finished campaign has won every
// one of them at least once.
constexpr int c_enemySectors = 44;
constexpr int c_enemyForce = 307;

// One run of the program, started in the background.
struct Process
{
    std::string args;
    fs::path dataDir;
    fs::path errFile;
    FILE* pipe = nullptr;
    int status = -1;
    std::string out;

    std::string Stderr() const
    {
        std::ifstream in(errFile);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The lines of standard output that are JSON objects.
    std::vector<json> JsonLines() const
    {
        std::vector<json> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '{') lines.push_back(json::parse(line, nullptr, false));
        return lines;
    }
};

class AutoPlayRuns : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = fs::temp_directory_path() / ("skirmora-autoplay-" + std::to_string(::getpid()));
        fs::remove_all(s_dir);
        fs::create_directories(s_dir);
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }

    // Starts the program with a_stdin as its input; a_name names its data directory.
    static Process Start(const std::string& a_args, const std::string& a_name,
                         const std::string& a_stdin = "")
    {
        Process r;
        r.args = a_args;
        r.dataDir = s_dir / a_name;
        r.errFile = s_dir / (a_name + ".err");
        const fs::path input = s_dir / (a_name + ".in");
        std::ofstream(input) << a_stdin;
        const std::string cmd = std::string(SKIRMORA_BINARY) + " " + a_args + " --data-dir '" +
                                r.dataDir.string() + "' < '" + input.string() + "' 2> '" +
                                r.errFile.string() + "'";
        r.pipe = ::popen(cmd.c_str(), "r");
        return r;
    }

    static void Finish(Process& a_run)
    {
        if (!a_run.pipe) return;
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), a_run.pipe)) > 0)
            a_run.out.append(buf.data(), n);
        const int raw = ::pclose(a_run.pipe);
        a_run.pipe = nullptr;
        a_run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    static json ResultOf(const Process& a_run)
    {
        const std::vector<json> lines = a_run.JsonLines();
        return lines.size() == 1 ? lines[0] : json();
    }

    static json WithoutWallTime(json a_result)
    {
        if (a_result.is_object()) a_result.erase("wallSeconds");
        return a_result;
    }

private:
    static fs::path s_dir;
};

fs::path AutoPlayRuns::s_dir;
} // namespace

// One test, as every test runs in a process of its own under CTest: three campaigns side by side.
TEST_F(AutoPlayRuns, CampaignsAreWonReportedOnOneLineAndRepeatable)
{
    std::vector<Process> runs;
    runs.push_back(Start("--headless --autoplay --seed 4", "seed4"));
    runs.push_back(Start("--headless --autoplay --seed 4", "seed4-again"));
    runs.push_back(Start("--headless --autoplay --seed 14", "seed14"));
    for (Process& r : runs)
        Finish(r);

    for (const Process& r : runs)
    {
        SCOPED_TRACE(r.args);
        ASSERT_EQ(r.status, 0) << r.out << r.Stderr();
        const json result = ResultOf(r);
        ASSERT_TRUE(result.is_object()) << "want exactly one JSON line, got: " << r.out;

        // The fields in the documented order (the parsed object sorts them), all numbers.
        const std::string line = r.out.substr(0, r.out.find('\n'));
        std::vector<std::string> order;
        const std::regex key("\"([A-Za-z]+)\":");
        for (auto it = std::sregex_iterator(line.begin(), line.end(), key); it != std::sregex_iterator();
             ++it)
            order.push_back((*it)[1]);
        EXPECT_EQ(order, (std::vector<std::string>{"days", "kills", "deaths", "battlesWon", "battlesLost",
                                                   "rests", "simulatedSeconds", "wallSeconds"}));
        for (const auto& [name, value] : result.items())
            EXPECT_TRUE(value.is_number()) << name;

        EXPECT_GE(result.value("days", 0), c_enemySectors);
        EXPECT_GE(result.value("kills", 0), c_enemyForce);
        EXPECT_GE(result.value("battlesWon", 0), c_enemySectors);
        EXPECT_GE(result.value("deaths", -1), 0);
        EXPECT_GE(result.value("battlesLost", -1), 0);
        EXPECT_GE(result.value("wallSeconds", -1.0), 0.0);
        // Each day is one march, rest or attack and lasts a second at least.
        EXPECT_LT(result.value("rests", 0) + result.value("battlesWon", 0), result.value("days", 0));
        EXPECT_GT(result.value("simulatedSeconds", 0.0), result.value("days", 0));

        // What the bot read off the end screen is what the game stored: a first finished campaign
        // in a data directory is its best run.
        Process prefs = Start("--headless --script -", r.dataDir.filename().string(), "prefs\n");
        Finish(prefs);
        const std::vector<json> lines = prefs.JsonLines();
        ASSERT_EQ(lines.size(), 1u) << prefs.out << prefs.Stderr();
        const json stored = lines[0].value("prefs", json::object());
        EXPECT_EQ(stored.value("brda_", -1), result.value("days", -2));
        EXPECT_EQ(stored.value("brki_", -1), result.value("kills", -2));
        EXPECT_EQ(stored.value("brde_", -1), result.value("deaths", -2));

        // And the player finds it on the statistics page, reached by taps from the main menu: the
        // lifetime counts of the one campaign (a day is added on each day that passes, so one fewer
        // than the campaign's last day), then the best run with its balance signed.
        // (No service listens on port 1, so the world rank stays loading.)
        Process stats = Start("--headless --server-url http://127.0.0.1:1 --script -",
                              r.dataDir.filename().string(), "tap BtnAchievements\nwait 1\nstate\ntexts\n");
        Finish(stats);
        const std::vector<json> out = stats.JsonLines();
        ASSERT_EQ(out.size(), 2u) << stats.out << stats.Stderr();
        EXPECT_EQ(out[0].value("menuPage", ""), "ACHIEVEMENTS");
        std::string values;
        for (const json& t : out[1].value("texts", json::array()))
            if (t.value("object", "") == "stats_values") values = t.value("text", "");
        const int days = result.value("days", 0);
        const int kills = result.value("kills", 0);
        const int deaths = result.value("deaths", 0);
        const int balance = kills - deaths;
        const std::string want = std::to_string(days - 1) + "\n" + std::to_string(kills) + "\n" +
                                 std::to_string(deaths) + "\n\n" + std::to_string(days) + "\n" +
                                 std::to_string(kills) + "\n" + std::to_string(deaths) + "\n" +
                                 (balance >= 0 ? "+" : "") + std::to_string(balance) + "\nLoading...";
        EXPECT_EQ(values, want);
    }

    // The same seed plays the same campaign; another seed another one.
    const json first = WithoutWallTime(ResultOf(runs[0]));
    EXPECT_EQ(first, WithoutWallTime(ResultOf(runs[1])));
    EXPECT_NE(first, WithoutWallTime(ResultOf(runs[2])));
}

struct FlagCase
{
    const char* args;
    const char* stderrHas;
};

class AutoPlayFlag : public AutoPlayRuns, public ::testing::WithParamInterface<FlagCase>
{
};

TEST_P(AutoPlayFlag, NeedsHeadlessAndNoScript)
{
    Process r = Start(GetParam().args, "flags");
    Finish(r);
    EXPECT_EQ(r.status, 2) << GetParam().args;
    EXPECT_TRUE(r.JsonLines().empty()) << r.out;
    EXPECT_NE(r.Stderr().find(GetParam().stderrHas), std::string::npos) << r.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoPlayFlag,
                         ::testing::Values(FlagCase{"--autoplay", "--headless"},
                                           FlagCase{"--headless --autoplay --script -", "--script"}));
