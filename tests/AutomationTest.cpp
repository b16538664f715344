// The program as scripts and bots see it: the command line and the automation commands.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace
{
// What one finished run of the program leaves behind. Run() collects the whole standard output
// first and then picks out the lines that open with a brace, so a test matches lines by index
// against those commands of its script that answer. Commands that succeed silently, such as a tap
// or a wait, take no place in the list.
struct RunResult
{
    // Stays -1 when popen fails and is set to -1 when the shell does not exit normally; real exit
    // codes run from 0 to 255, so it never equals one.
    int status = -1;
    std::string out;
    std::vector<json> lines; // stdout lines parsed as JSON
};

// Gives each test a directory of its own that holds the script, the program's stderr and its data
// directory.
class Automation : public ::testing::Test
{
protected:
    fs::path dir;

    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("skirmora-auto-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier process with the same id, stored preferences above all, would
        // change the outcome.
        fs::remove_all(dir);
        // The name of a parameterised test contains a slash, as in Name/0, so the path can be two
        // levels deep; create_directories makes both levels.
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game with the arguments; stderr goes to a file in the test directory.
    RunResult Run(const std::string& a_args, const std::string& a_stdin = "")
    {
        const fs::path input = dir / "stdin.txt";
        // The script goes through a file because popen in "r" mode offers a pipe for the output
        // only. The temporary stream is closed at the end of this statement, so the file is
        // complete before the shell opens it.
        std::ofstream(input) << a_stdin;
        // The shell splits a_args into words, so a caller must quote paths inside it, as Script()
        // does; the two redirected files are quoted here.
        const std::string cmd = std::string(SKIRMORA_BINARY) + " " + a_args + " < '" + input.string() +
                                "' 2> '" + (dir / "stderr.txt").string() + "'";
        RunResult r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf;
        size_t n;
        // Reads to the end of the output before pclose, so the program is not cut off in the
        // middle of a line.
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
            r.out.append(buf.data(), n);
        const int raw = ::pclose(p);
        // pclose returns a wait status and not the exit code: on Linux, exit code 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream lines(r.out);
        // With exceptions switched off, a malformed line becomes a discarded value instead of
        // throwing. It still counts in the size of the list, so the counts in the tests cover it
        // too.
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '{') r.lines.push_back(json::parse(line, nullptr, false));
        return r;
    }
    // Two calls within one test share the data directory: the second run finds what the first one
    // stored unless the test removes it. The seed is fixed so that a script plays out the same way
    // each time.
    RunResult Script(const std::string& a_script, const std::string& a_extra = "")
    {
        return Run("--headless --seed 1 --data-dir '" + (dir / "data").string() + "' --script - " + a_extra,
                   a_script);
    }
    // The redirection empties the file at each run, so this is the text of the latest run only.
    std::string Stderr() const
    {
        std::ifstream in(dir / "stderr.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }
};
} // namespace

TEST_F(Automation, StateTextsAndUnknownCommandsAnswerOneJsonLineEach)
{
    // Six lines go in and four answers come out: the comment and the blank line are skipped in
    // silence, so index 2 belongs to the unknown command and index 3 to prefs.
    RunResult r = Script("state\ntexts\nfly away\n# a comment\n\nprefs\n");
    ASSERT_EQ(r.status, 0) << Stderr();
    ASSERT_EQ(r.lines.size(), 4u) << r.out;

    const json& state = r.lines[0];
    EXPECT_EQ(state["view"], "menu") << "the game starts at the menu view";
    EXPECT_EQ(state["language"], "en");
    EXPECT_TRUE(state["sounds"].is_array());

    const json& texts = r.lines[1]["texts"];
    ASSERT_TRUE(texts.is_array());
    bool title = false;
    for (auto& t : texts)
        title |= (t["text"] == "Skirmora");
    EXPECT_TRUE(title) << texts.dump();

    EXPECT_NE(r.lines[2]["error"].get<std::string>().find("fly"), std::string::npos);
    EXPECT_TRUE(r.lines[3]["prefs"].is_object());
}

TEST_F(Automation, LanguageFlagHoldsForThisRunOnly)
{
    // The language is given in capitals and reported as "de", so the flag is accepted in either
    // case.
    RunResult r = Script("texts\nstate\nprefs\n", "--lang DE");
    ASSERT_EQ(r.status, 0) << Stderr();
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[1]["language"], "de");
    bool german = false;
    for (auto& t : r.lines[0]["texts"])
        german |= (t["text"] == "Hauptmenü");
    EXPECT_TRUE(german) << r.lines[0].dump();
    EXPECT_FALSE(r.lines[2]["prefs"].contains("LNG")) << "--lang is not stored";
}

TEST_F(Automation, TapReportsObjectsItCannotFindOrHit)
{
    // All five commands answer, so the index of an answer is the index of its command. The fourth
    // fails because x and y are not numbers.
    RunResult r = Script("tap NoSuchButton\ntap menu_title\ntapxy 0 0\ntapxy x y\nstate\n");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.lines.size(), 5u) << r.out;
    EXPECT_NE(r.lines[0]["error"].get<std::string>().find("not found"), std::string::npos);
    EXPECT_NE(r.lines[1]["error"].get<std::string>().find("not hittable"), std::string::npos)
        << "a label has no collider";
    EXPECT_NE(r.lines[2]["error"].get<std::string>().find("not on the screen"), std::string::npos)
        << "world (0, 0) lies below the menu view";
    EXPECT_TRUE(r.lines[3].contains("error"));
    EXPECT_EQ(r.lines[4]["view"], "menu") << "the script goes on after errors";
}

// The name is what stands before the two numbers, also when both numbers read alike.
TEST_F(Automation, DragTakesTheNameBeforeItsTwoNumbers)
{
    // The second name contains a space, so just the last two words can be the numbers: "No Such 5
    // 5" has to yield "No Such", which the error text repeats.
    RunResult r = Script("tap BtnNewGame\nwait 4\ntap BtnBackToIngame\nwait 1\ndrag OnBtnMenu 5 5\n"
                         "drag No Such 5 5\n");
    ASSERT_EQ(r.status, 0) << Stderr();
    ASSERT_EQ(r.lines.size(), 1u) << "a drag that works reports nothing: " << r.out;
    EXPECT_EQ(r.lines[0].value("error", ""), "not found or not hittable: No Such");
}

TEST_F(Automation, WaitAndFramesAdvanceTheGameAndQuitEndsTheScript)
{
    // The first two commands are silent, the negative wait and the frame count that is no number
    // give one error each, and the state after quit must not run. That leaves two lines.
    RunResult r = Script("wait 0.5\nframes 30\nwait -1\nframes lots\nquit\nstate\n");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.lines.size(), 2u) << "nothing runs after quit: " << r.out;
    EXPECT_TRUE(r.lines[0].contains("error"));
    EXPECT_TRUE(r.lines[1].contains("error"));
}

namespace
{
// Whether SDL here has a working offscreen video driver, asked of SDL itself, not of the game.
bool OffscreenDriverStarts()
{
    // The override priority outranks an SDL_VIDEODRIVER environment variable, so the answer is
    // about the offscreen driver and not about the one the environment picks. The hint is reset
    // right after the attempt so that it does not linger in the test process.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Each successful start of a subsystem needs its matching quit; a failed one has nothing to
    // undo.
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return started;
}

// Distinct colours of a PNG; 0 when it does not load.
size_t DistinctColours(const fs::path& a_png, int& a_width, int& a_height)
{
    SDL_Surface* loaded = IMG_Load(a_png.c_str());
    if (!loaded) return 0;
    // A PNG may load with a palette or with three bytes per pixel. Converted to four bytes per
    // pixel, each pixel can be compared as one 32-bit number.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return 0;
    // The size is written only after the picture has loaded and been converted; on the early
    // returns the caller's values stay as they were.
    a_width = rgba->w;
    a_height = rgba->h;
    std::set<uint32_t> colours;
    for (int y = 0; y < rgba->h; ++y)
    {
        // The pitch is the length of a row in bytes and may be larger than four times the width,
        // so the row is found by bytes first and read as pixels after that.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) +
                                                            static_cast<ptrdiff_t>(y) * rgba->pitch);
        colours.insert(row, row + rgba->w);
    }
    SDL_FreeSurface(rgba);
    return colours.size();
}
} // namespace

TEST_F(Automation, HeadlessScreenshotDrawsOffscreenAndTheRunStaysHeadless)
{
    const fs::path shot = dir / "shot.png";
    // No quit: the end of the script must still end the program, and the tap must still land.
    RunResult r =
        Script("screenshot " + shot.string() + "\ntap BtnNewGame\nwait 1\nstate\n", "--window 270x480");
    ASSERT_EQ(r.status, 0) << Stderr();
    ASSERT_EQ(r.lines.size(), 2u) << r.out;
    EXPECT_EQ(r.lines[1]["view"], "popup") << "the automation pointer still taps after a screenshot";
    // Without an offscreen driver the screenshot has to answer with an error and leave no file,
    // while the rest of the script, checked above, still works.
    if (!OffscreenDriverStarts())
    {
        EXPECT_TRUE(r.lines[0].contains("error")) << r.lines[0].dump();
        EXPECT_FALSE(fs::exists(shot));
        return;
    }
    ASSERT_EQ(r.lines[0].value("screenshot", ""), shot.string()) << r.lines[0].dump() << Stderr();
    int w = 0, h = 0;
    // The menu: background, panel, buttons, gold title and anti-aliased text.
    EXPECT_GE(DistinctColours(shot, w, h), 8u) << "a blank or single-colour picture";
    EXPECT_EQ(w, 270);
    EXPECT_EQ(h, 480);
}

// One command line with the exit code and a piece of the message it must give. Code 2 stands for
// refused arguments, 1 for a script that cannot be read.
struct CommandLineCase
{
    const char* args;
    int status;
    const char* outputHas; // on stdout or stderr
};

class CommandLineStatus : public Automation, public ::testing::WithParamInterface<CommandLineCase>
{
};

TEST_P(CommandLineStatus, BadFlagsAndValuesExitWithTwoAndSayWhy)
{
    const CommandLineCase& c = GetParam();
    // The test's own data directory keeps these runs away from the default one, even where a flag
    // is accepted.
    RunResult r = Run(std::string(c.args) + " --data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(r.status, c.status) << c.args;
    // The two streams are joined, so a case need not say which of them carries its message.
    EXPECT_NE((r.out + Stderr()).find(c.outputHas), std::string::npos) << r.out << Stderr();
}

// Some values are well formed and still refused: 99999999999 is a number but does not fit into 32
// bits, and 10x10 has the right shape but not an accepted size.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineStatus,
    ::testing::Values(CommandLineCase{"--help", 0, "--data-dir"},
                      CommandLineCase{"--version", 0, "skirmora "},
                      CommandLineCase{"--frobnicate", 2, "frobnicate"},
                      CommandLineCase{"--headless --script - --seed banana", 2, "seed"},
                      CommandLineCase{"--headless --script - --seed 99999999999", 2, "seed"},
                      CommandLineCase{"--headless --script - --window 540", 2, "WIDTHxHEIGHT"},
                      CommandLineCase{"--headless --script - --window 10x10", 2, "WIDTHxHEIGHT"},
                      CommandLineCase{"--headless --script - --server-url ftp://x", 2, "http"},
                      CommandLineCase{"--headless", 2, "--script"},
                      CommandLineCase{"--headless --script /nonexistent/script.txt", 1,
                                      "cannot read script"}));

TEST_F(Automation, DataDirectoryIsCreatedWithLogAndStore)
{
    RunResult r = Script("state\n");
    ASSERT_EQ(r.status, 0);
    // SetUp made only the parent directory, so the program itself must have created this one.
    EXPECT_TRUE(fs::is_directory(dir / "data"));
    EXPECT_TRUE(fs::exists(dir / "data" / "skirmora.log"));
}

TEST_F(Automation, DefaultDataDirectoryFollowsXdgDataHome)
{
    // The variable is set for this one command, and no --data-dir is given, so the default
    // applies. Reading /dev/null gives an empty script, which must end the program with code 0.
    const std::string cmd = "XDG_DATA_HOME='" + (dir / "xdg").string() + "' " + SKIRMORA_BINARY +
                            " --headless --script - < /dev/null > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(fs::is_directory(dir / "xdg" / "skirmora"));
}

TEST_F(Automation, KeysGoBackAndUnknownKeysAreRefused)
{
    // Four of these commands answer: the two state calls, the unknown key and the key without a
    // name. F11 is accepted silently, and "back" shows that key names may be written in lower
    // case. The waits let the view change before state reads it.
    RunResult r = Script("tap BtnNewGame\nwait 1\nkey Escape\nwait 0.5\nstate\nkey back\nwait 1.5\nstate\n"
                         "key F11\nkey Nope\nkey\n");
    ASSERT_EQ(r.status, 0) << Stderr();
    ASSERT_EQ(r.lines.size(), 4u) << r.out;
    EXPECT_EQ(r.lines[0]["view"], "ingame") << "Escape on the intro is its OK";
    EXPECT_EQ(r.lines[1]["view"], "menu") << "the back gesture on the map opens the menu";
    EXPECT_EQ(r.lines[2].value("error", ""), "key needs Escape, Back, F11 or Close");
    EXPECT_TRUE(r.lines[3].contains("error"));
}

TEST_F(Automation, NamesListTheRestPlacesAndTheQuestionsButtons)
{
    RunResult r =
        Script("tap BtnNewGame\nwait 1\ntap BtnBackToIngame\ntapsector 56\ntap BtnBattleTravel\nnames\n"
               "tap rest_btn_0\nwait 5\nkey Escape\nwait 1.5\ntap BtnExit\nnames\nstate\n");
    ASSERT_EQ(r.status, 0) << Stderr();
    ASSERT_EQ(r.lines.size(), 3u) << r.out;
    const json rest = r.lines[0]["names"];
    for (const char* place : {"rest_btn_0", "rest_btn_1", "rest_btn_2"})
        EXPECT_NE(std::find(rest.begin(), rest.end(), place), rest.end()) << place << " in " << rest.dump();
    // Two days in, Exit asks; only the question's own buttons (and the blocker) can be tapped.
    const json asking = r.lines[1]["names"];
    EXPECT_NE(std::find(asking.begin(), asking.end(), "BtnConfirm"), asking.end()) << asking.dump();
    EXPECT_NE(std::find(asking.begin(), asking.end(), "BtnCancel"), asking.end()) << asking.dump();
    // BtnNewGame belongs to the menu behind the question, so its absence shows that names lists
    // what a tap can reach, not everything that exists.
    EXPECT_EQ(std::find(asking.begin(), asking.end(), "BtnNewGame"), asking.end()) << asking.dump();
    EXPECT_EQ(r.lines[2]["dialog"]["open"], true);
    EXPECT_EQ(r.lines[2]["dialog"]["caption"], "Quit Skirmora?");
}

namespace
{
// The texts a `texts` line reports, as (object, text) pairs in no particular order.
std::multiset<std::pair<std::string, std::string>> TextSet(const json& a_line)
{
    // A multiset ignores the order but keeps duplicates, so two labels with the same name and text
    // must appear twice on both sides. A line without texts gives an empty set.
    std::multiset<std::pair<std::string, std::string>> out;
    for (const json& t : a_line.value("texts", json::array()))
        out.insert({t.value("object", ""), t.value("text", "")});
    return out;
}
} // namespace

// Switching to German in the settings renames every visible text at once: the screens then read as
// they read in a game started in German.
TEST_F(Automation, ALanguageSwitchRenamesEveryVisibleTextAtOnce)
{
    const std::string toSettings =
        "tap BtnNewGame\nwait 1\ntap BtnBackToIngame\ntap BtnMenu\ntap BtnSettings\n";
    // The four texts commands read the settings page, the main page after Escape, the map after
    // resuming and the inventory, in the order of the screens array below.
    const std::string back =
        "texts\nkey Escape\ntexts\ntap BtnResume\nwait 1.5\ntexts\ntap BtnHelmet\ntexts\n";
    RunResult live = Script(toSettings + "tap OnLngChange_de\n" + back);
    ASSERT_EQ(live.status, 0) << Stderr();
    // Both runs use the same data directory. Clearing it makes the second run start from nothing,
    // with --lang as its only source of German.
    fs::remove_all(dir / "data");
    RunResult german = Script(toSettings + back, "--lang de");
    ASSERT_EQ(german.status, 0) << Stderr();
    ASSERT_EQ(live.lines.size(), 4u) << live.out;
    ASSERT_EQ(german.lines.size(), 4u) << german.out;
    const char* screens[] = {"settings page", "main page", "map", "inventory"};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(screens[i]);
        EXPECT_EQ(TextSet(live.lines[i]), TextSet(german.lines[i]));
        // Two empty sets would compare equal, so a minimum size proves that there was text to
        // compare.
        EXPECT_GT(TextSet(live.lines[i]).size(), 2u);
    }
}

TEST_F(Automation, TheLogDisplayIsShownOnlyWithDebug)
{
    // A slot that cannot be read logs why; players never see that line.
    std::ofstream(dir / "prefs.json") << R"({"sg_1": {"s": "damaged{1[0000"}})";
    // The damaged slot has to be in place before the program starts, so the test creates the data
    // directory itself.
    fs::create_directories(dir / "data");
    fs::copy_file(dir / "prefs.json", dir / "data" / "prefs.json");
    const std::string script = "tap BtnLoadGame\nwait 1\ntap BtnLoadSaveGame_1\ntexts\n";
    RunResult plain = Script(script);
    ASSERT_EQ(plain.status, 0) << Stderr();
    ASSERT_EQ(plain.lines.size(), 1u) << plain.out;
    for (const auto& [object, text] : TextSet(plain.lines[0]))
        EXPECT_EQ(text.find("LoadSaveGame"), std::string::npos) << object;
    // This run reads the same data directory again, so it relies on the damaged slot still being
    // there after the first run.
    RunResult debug = Script(script, "--debug");
    ASSERT_EQ(debug.lines.size(), 1u) << debug.out;
    bool shown = false;
    for (const auto& [object, text] : TextSet(debug.lines[0]))
        shown |=
            object == "menu_debug_text" && text.find("LoadSaveGame: slot 1 rejected") != std::string::npos;
    EXPECT_TRUE(shown) << debug.out;
}
