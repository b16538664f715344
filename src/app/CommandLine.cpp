/*
 * Turns the argument list into Options, or into an exit status when the program should stop. The
 * parser checks each value as it reads it, then rules that span several flags are tested, and last
 * the data directory is created, so help, version and bad flags leave the disk untouched. Window
 * size and seed go through locals first and reach Options only if their flag was given, which lets
 * later code tell a chosen value from a default.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <system_error>

namespace
{
constexpr int c_minWindow = 64, c_maxWindow = 16384;

// At most five digits a side keeps std::stoi from overflowing. The outputs are written before the
// range test, so 99999x64 returns false yet leaves 99999 and 64 behind; use them only on true.
bool ParseWindowSize(const std::string& a_text, int& a_w, int& a_h)
{
    static const std::regex c_form("^([0-9]{1,5})x([0-9]{1,5})$");
    std::smatch m;
    if (!std::regex_match(a_text, m, c_form)) return false;
    a_w = std::stoi(m[1]);
    a_h = std::stoi(m[2]);
    return a_w >= c_minWindow && a_w <= c_maxWindow && a_h >= c_minWindow && a_h <= c_maxWindow;
}
} // namespace

std::string CommandLine::DefaultDataDir()
{
    // A relative or empty XDG_DATA_HOME is passed over. With HOME unset or empty as well, the path
    // starts at the current directory.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/skirmora";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + "/.local/share/skirmora";
}

int CommandLine::Parse(int a_argc, const char* const* a_argv, Options& a_options, std::ostream& a_out,
                       std::ostream& a_err)
{
    CLI::App app{"Skirmora: liberate Varosta, one sector a day.", "skirmora"};
    app.set_version_flag("--version", std::string("skirmora ") + SKIRMORA_VERSION);

    std::string window;
    // Wider than the int in Options, so that the range check sees an oversized number before it is
    // narrowed.
    long long seed = 0;
    // default_str only feeds the help text; an empty dataDir gets its real value after parsing.
    app.add_option("--data-dir", a_options.dataDir, "Where saves, settings and the log are kept")
        ->default_str(DefaultDataDir());
    app.add_flag("--headless", a_options.headless, "Run without a window (needs --script or --autoplay)");
    auto* scriptOpt = app.add_option("--script", a_options.script,
                                     "Automation script, one command per line ('-' for standard input)");
    app.add_flag("--autoplay", a_options.autoplay,
                 "Let a bot play one whole campaign and print its result as one JSON line (needs --headless)")
        ->excludes(scriptOpt);
    auto* seedOpt =
        app.add_option("--seed", seed, "First seed of the random generator (default: from the clock)")
            ->check(CLI::Range(-2147483648LL, 2147483647LL));
    app.add_option("--lang", a_options.language, "Language for this run only (en, de, ru, zh, ...)");
    app.add_option("--server-url", a_options.serverUrl, "Highscore service base URL")
        ->envname("SKIRMORA_SERVER_URL")
        ->check(
            [](const std::string& a_url)
            {
                // A validator returns an empty string to accept and a message to refuse. rfind
                // from position 0 tests the prefix alone.
                const bool ok = (a_url.rfind("http://", 0) == 0 || a_url.rfind("https://", 0) == 0) &&
                                a_url.find_first_of(" \t\r\n") == std::string::npos;
                return ok ? std::string() : std::string("must be an http:// or https:// address");
            });
    auto* windowOpt =
        app.add_option("--window", window, "Window size in pixels, WxH (default 540x960)")
            ->check(
                [](const std::string& a_text)
                {
                    int w, h;
                    return ParseWindowSize(a_text, w, h)
                               ? std::string()
                               : std::string("must be WIDTHxHEIGHT, each 64 to 16384, e.g. 540x960");
                });
    app.add_flag("--fullscreen", a_options.fullscreen, "Fill the screen");
    app.add_flag("--debug", a_options.debug, "Show the game's diagnostics in the menu's corner");

    try
    {
        app.parse(a_argc, a_argv);
    }
    catch (const CLI::CallForHelp&)
    {
        a_out << app.help();
        return 0;
    }
    catch (const CLI::CallForVersion&)
    {
        a_out << app.version() << "\n";
        return 0;
    }
    catch (const CLI::ParseError& e)
    {
        a_err << "skirmora: " << e.what() << "\nRun 'skirmora --help' for the options.\n";
        return 2;
    }

    if (*seedOpt) a_options.seed = static_cast<int>(seed);
    if (*windowOpt)
    {
        // The option's check has already accepted this text, so the result needs no second look.
        ParseWindowSize(window, a_options.windowWidth, a_options.windowHeight);
        a_options.windowSizeGiven = true;
    }
    if (a_options.autoplay && !a_options.headless)
    {
        a_err << "skirmora: --autoplay needs --headless\n";
        return 2;
    }
    if (a_options.headless && a_options.script.empty() && !a_options.autoplay)
    {
        a_err << "skirmora: --headless needs --script FILE (or --script - for standard input)\n";
        return 2;
    }
    if (a_options.dataDir.empty()) a_options.dataDir = DefaultDataDir();
    // The error code overload reports failure without throwing; an existing directory is no error.
    std::error_code ec;
    std::filesystem::create_directories(a_options.dataDir, ec);
    if (ec || !std::filesystem::is_directory(a_options.dataDir))
    {
        a_err << "skirmora: cannot use data directory " << a_options.dataDir << ": "
              << (ec ? ec.message() : std::string("not a directory")) << "\n";
        return 2;
    }
    return c_continue;
}
