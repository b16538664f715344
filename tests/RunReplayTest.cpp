// Run records end to end: the committed autoplay campaigns replay to the hash they recorded, a
// fresh recording replays to the same campaign, a killed game leaves a record that replays up to
// its last flushed input, a window played on an uneven real clock replays headless to the same
// state, and speed and skip never change a fight's outcome.
#include <gtest/gtest.h>

#include "CountingWindow.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/RunReplay.h"
#include "app/RunSetup.h"
#include "app/Tapping.h"
#include "battle/BattleControl.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Engine.h"
#include "platform/FileRunStore.h"
#include "platform/FrameLoop.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/ResourceFolder.h"
#include "platform/RunRecorder.h"
#include "platform/sdl/SdlWindow.h"
#include "scene/GameScene.h"
#include "support/FreshGame.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace
{
// The process id in the name keeps test runs at the same time apart, and clearing the folder first
// keeps an earlier run's records from being taken for this one's.
fs::path TempDir(const std::string& a_name)
{
    const fs::path dir =
        fs::temp_directory_path() / ("skirmora-runs-" + a_name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct Result
{
    int status = -1;
    std::string out;
    json line; // the last JSON line of standard output
};

Result RunGame(const std::string& a_args)
{
    Result r;
    // Standard error is merged in, so that a failed check can print the game's own words. The
    // string goes through a shell, which is why callers put paths in single quotes.
    FILE* pipe = ::popen((std::string(SKIRMORA_BINARY) + " " + a_args + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf;
    for (size_t n; pipe && (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;)
        r.out.append(buf.data(), n);
    const int raw = pipe ? ::pclose(pipe) : -1;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream in(r.out);
    // A later line starting with a brace replaces an earlier one. The parse doesn't throw: broken
    // JSON leaves a value that is no object, which EndOf turns into "no result".
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] == '{') r.line = json::parse(l, nullptr, false);
    return r;
}

Result Replay(const fs::path& a_record, const fs::path& a_dir)
{
    return RunGame("--headless --replay '" + a_record.string() + "' --data-dir '" +
                   (a_dir / "replay").string() + "'");
}

// The days, kills, deaths and hash the record says its campaign ended with.
std::string RecordedEnd(const fs::path& a_record)
{
    std::string error;
    const std::optional<RunRecord> r =
        RunRecord::Parse(FileRunStore::ReadFile(a_record.string()).value_or(""), error);
    // A file that can't be read counts as empty text, which Parse refuses. The "none: " in front
    // can't match what EndOf builds, so such a record fails the comparison and shows why.
    return r && r->FindEnd() ? r->FindEnd()->text : "none: " + error;
}

std::string EndOf(const json& a_line)
{
    if (!a_line.is_object()) return "no result";
    // Puts the fields in the order of the end event's text: 12 days, 30 kills, 2 deaths, won and
    // hash 0123abcd become "12 30 2 1 0123abcd". A missing number turns into -1.
    return std::to_string(a_line.value("days", -1)) + " " + std::to_string(a_line.value("kills", -1)) + " " +
           std::to_string(a_line.value("deaths", -1)) + " " + (a_line.value("won", false) ? "1" : "0") + " " +
           a_line.value("stateHash", std::string());
}
} // namespace

TEST(RunReplay, TheRecordedAutoplayCampaignsReplayToTheirRecordedEnd)
{
    const fs::path dir = TempDir("fixtures");
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(SKIRMORA_SOURCE_DIR) / "tests/fixtures/runs"))
    {
        if (entry.path().extension() != ".run") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++seen;
        const Result r = Replay(entry.path(), dir);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(r.line.value("won", false)) << r.out;
        EXPECT_EQ(EndOf(r.line), RecordedEnd(entry.path()));
        // One line, its fields in the documented order.
        std::vector<std::string> order;
        const std::string text = r.line.dump();
        // The order is taken from the printed text because json sorts its keys, so the parsed
        // object no longer knows it. The pattern wants a colon after the quotes, which leaves
        // string values out.
        const std::string first = r.out.substr(r.out.rfind("{\"days\""));
        const std::regex key("\"([A-Za-z]+)\":");
        for (auto it = std::sregex_iterator(first.begin(), first.end(), key); it != std::sregex_iterator();
             ++it)
            order.push_back((*it)[1]);
        EXPECT_EQ(order, (std::vector<std::string>{"days", "kills", "deaths", "won", "frames", "stateHash"}));
    }
    // Without this count an empty folder would pass with nothing replayed.
    EXPECT_GE(seen, 3) << "the fixtures are made by scripts/make-run-fixtures";
    fs::remove_all(dir);
}

TEST(RunReplay, AFreshAutoplayCampaignReplaysToTheSameResultAndStaysSmall)
{
    const fs::path dir = TempDir("autoplay");
    const Result played =
        RunGame("--headless --autoplay --seed 11 --data-dir '" + (dir / "game").string() + "'");
    ASSERT_EQ(played.status, 0) << played.out;
    const fs::path latest = dir / "game" / "runs" / "latest.run";
    ASSERT_TRUE(fs::exists(latest)) << "every campaign leaves a record";
    EXPECT_LT(fs::file_size(latest), 100u * 1024) << "a won campaign fits in a few tens of kilobytes";
    EXPECT_TRUE(fs::exists(dir / "game" / "runs" / "best.run"))
        << "the first won campaign is the best so far";

    const Result replayed = Replay(latest, dir);
    ASSERT_EQ(replayed.status, 0) << replayed.out;
    // The two defaults differ, so a field missing from both lines is a failure and not a match.
    for (const char* field : {"days", "kills", "deaths"})
        EXPECT_EQ(replayed.line.value(field, -1), played.line.value(field, -2)) << field;
    EXPECT_EQ(EndOf(replayed.line), RecordedEnd(latest));
    fs::remove_all(dir);
}

TEST(RunReplay, AKilledGameLeavesARecordThatReplaysUpToItsLastFlushedInput)
{
    const fs::path dir = TempDir("killed");
    int toGame[2], fromGame[2];
    ASSERT_EQ(::pipe(toGame), 0);
    ASSERT_EQ(::pipe(fromGame), 0);
    const std::string data = (dir / "game").string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child takes the pipes as its standard input and output and closes the ends that belong
    // to the parent. _exit is reached only if execl fails; it leaves without running the test
    // program's exit handlers in the child.
    if (pid == 0)
    {
        ::dup2(toGame[0], 0);
        ::dup2(fromGame[1], 1);
        ::close(toGame[1]);
        ::close(fromGame[0]);
        ::execl(SKIRMORA_BINARY, SKIRMORA_BINARY, "--headless", "--seed", "3", "--script", "-", "--data-dir",
                data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toGame[0]);
    ::close(fromGame[1]);
    // A day of travel, a second for the record to reach the disk, and the state; then the game
    // waits for more commands and is killed.
    const std::string commands = "tap BtnNewGame\nwait 2\ntap BtnBackToIngame\nwait 1\ntapsector 57\n"
                                 "tap BtnBattleTravel\nwait 1.5\nstate\n";
    // toGame stays open after this write, so the game sees no end of input and goes on waiting
    // until the kill.
    ASSERT_EQ(::write(toGame[1], commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
    std::string out;
    std::array<char, 4096> buf;
    while (out.find("\"playerSector\"") == std::string::npos)
    {
        const ssize_t n = ::read(fromGame[0], buf.data(), buf.size());
        // The parent has closed its copy of the write end, so a game that dies gives 0 here and
        // the loop can't hang.
        ASSERT_GT(n, 0) << "the game ended early: " << out;
        out.append(buf.data(), static_cast<size_t>(n));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(toGame[1]);
    ::close(fromGame[0]);
    const std::string lastLine = out.substr(out.rfind("\n{") + 1);
    const json state = json::parse(lastLine, nullptr, false);
    ASSERT_EQ(state.value("day", 0), 2) << out;

    // SIGKILL can't be caught, so the game had no chance to write on its way out: what the replay
    // finds had been written before.
    const Result replayed = Replay(dir / "game" / "runs" / "latest.run", dir);
    ASSERT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_EQ(replayed.line.value("days", 0), 2) << "the day's travel was flushed before the kill";
    EXPECT_FALSE(replayed.line.value("won", true));
    fs::remove_all(dir);
}

namespace
{
// A game of our own in this process, recorded into a_dir/runs.
struct LocalGame
{
    // The recorder is attached after the scene is built and before the first Frame, so that the
    // record can cover the game from its first frame. The loop comes last because it works on the
    // finished engine.
    LocalGame(std::unique_ptr<Window> a_window, const fs::path& a_dir, int a_seed) : fresh(a_seed)
    {
        fresh.UseGeneratedArt();
        engine = std::make_unique<Engine>(std::move(a_window), fresh.Get());
        GameScene::Build(engine->GetScene());
        recorder = RunSetup::Record(*engine, std::make_shared<FileRunStore>((a_dir / "runs").string()));
        engine->Frame();
        loop = std::make_unique<FrameLoop>(*engine);
    }
    Scene& GetScene() { return engine->GetScene(); }
    std::string Hash() { return GetScene().FindComponent<LoadSaveGame>()->GetRunResult().stateHash; }
    // Game frames, with no input, up to a_frame.
    void StepTo(int64_t a_frame)
    {
        // Steps the engine directly, without FrameLoop and its clock. If the frame has already
        // been passed nothing happens; there is no going back.
        while (engine->GetFrame() < a_frame)
            engine->Step();
    }

    FreshGame fresh; // first in, last out: the engine goes before its services do
    // Declared before the engine and therefore destroyed after it, the order the window test also
    // keeps by hand.
    std::shared_ptr<RunRecorder> recorder;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<FrameLoop> loop;
};

// Real SDL mouse events into the window's queue, in window coordinates (origin top left).
void PushMouse(Uint32 a_type, const Vec2& a_screen, int a_height)
{
    SDL_Event e{};
    e.type = a_type;
    if (a_type == SDL_MOUSEMOTION)
    {
        e.motion.x = static_cast<int>(a_screen.x);
        // The game counts y from the bottom, SDL from the top: in a window 844 high, 200 becomes
        // 644.
        e.motion.y = a_height - static_cast<int>(a_screen.y);
        e.motion.state = SDL_BUTTON_LMASK;
    }
    else
    {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(a_screen.x);
        e.button.y = a_height - static_cast<int>(a_screen.y);
    }
    SDL_PushEvent(&e);
}
} // namespace

TEST(RunReplay, AWindowOnAnUnevenRealClockReplaysHeadlessToTheSameState)
{
    const fs::path dir = TempDir("window");
    WindowConfig config;
    config.width = 390;
    config.height = 844;
    config.sizeGiven = true;
    config.offscreen = true;
    config.assetDir = SKIRMORA_GENERATED_ASSETS;
    std::string error;
    std::unique_ptr<Window> window = CreateSdlWindow(config, error);
    if (!window) GTEST_SKIP() << "no SDL offscreen driver: " << error;
    // Read here because the next line moves the window into the game and leaves this pointer
    // empty.
    const int height = window->GetHeight();
    LocalGame game(std::move(window), dir, 5);

    // Display frames 2 to 60 ms apart, with a long stall now and then.
    double now = 0;
    // The counter runs on from one call of display to the next, so the nine gaps (0.452 seconds
    // together) don't start afresh with each click.
    int tick = 0;
    const std::array<double, 9> gaps = {0.016, 0.007, 0.033, 0.016, 0.002, 0.051, 0.011, 0.016, 0.3};
    auto display = [&](int a_count)
    {
        for (int i = 0; i < a_count; ++i)
        {
            now += gaps[static_cast<size_t>(tick++) % gaps.size()];
            game.loop->Tick(now);
        }
    };
    // A press and release inside one display frame: a quick click between two game frames.
    auto click = [&](const std::function<std::optional<Vec2>()>& a_where, const char* a_what)
    {
        // The point is looked up at the click and not when the lambda is made, since a button may
        // only appear after the click before. A failed ASSERT leaves just this lambda; the test
        // goes on.
        const std::optional<Vec2> p = a_where();
        ASSERT_TRUE(p) << a_what << " is not on the screen";
        PushMouse(SDL_MOUSEBUTTONDOWN, *p, height);
        PushMouse(SDL_MOUSEBUTTONUP, *p, height);
        display(40);
    };
    auto named = [&](const char* a_name)
    { return [&, a_name] { return Tapping::ScreenPointOfNamed(game.GetScene(), a_name); }; };

    click(named("BtnNewGame"), "New Game");
    display(120);
    click(named("BtnBackToIngame"), "the popup's button");
    GUIMap* map = game.GetScene().FindComponent<GUIMap>();
    click([&] { return Tapping::ScreenPointOfWorld(game.GetScene(), map->GetCellCentre(48)); }, "sector 48");
    click(named("BtnBattleTravel"), "attack");
    display(100);
    // A drag of the first soldier over several display frames.
    BattleControl* battle = game.GetScene().FindComponent<BattleControl>();
    const std::optional<Vec2> from = Tapping::ScreenPointOfNamed(game.GetScene(), "soldierPlayer");
    ASSERT_TRUE(from);
    // Each motion is pushed after a display frame, which spreads the drag out. The twelfth ends 36
    // left and 60 up, the same point where the button is released below.
    PushMouse(SDL_MOUSEBUTTONDOWN, *from, height);
    for (int i = 1; i <= 12; ++i)
    {
        display(1);
        PushMouse(SDL_MOUSEMOTION, {from->x - 3.0f * i, from->y + 5.0f * i}, height);
    }
    display(2);
    PushMouse(SDL_MOUSEBUTTONUP, {from->x - 36, from->y + 60}, height);
    display(5);
    click(named("BtnBeginBattle"), "begin");
    click(named("BtnBattleSpeed"), "the speed button");
    ASSERT_TRUE(battle->IsBattleActive());
    display(1500);
    ASSERT_FALSE(battle->IsBattleActive()) << "the fight and its write-back are over";
    // The report's button closes it; the record's input ends here, and the replay a second later.
    const std::optional<Vec2> ok = Tapping::ScreenPointOfNamed(game.GetScene(), "BtnBackToIngame");
    ASSERT_TRUE(ok) << "the battle report is shown";
    // click isn't used here: its 40 further display frames could run past the frame on which the
    // states are compared.
    PushMouse(SDL_MOUSEBUTTONDOWN, *ok, height);
    PushMouse(SDL_MOUSEBUTTONUP, *ok, height);
    display(1);
    game.engine->Step(); // the release

    const int64_t last = game.recorder->GetRecord().LastFrame();
    ASSERT_GT(last, 0);
    // The replay stops c_tailFrames after the last input, as the frames check below shows, so the
    // live game is brought to the same frame before its hash is taken.
    game.StepTo(last + RunReplay::c_tailFrames);
    const std::string hash = game.Hash();
    const RunResult live = game.GetScene().FindComponent<LoadSaveGame>()->GetRunResult();
    ASSERT_GT(live.kills, 0) << "the fight was fought";
    // The engine goes first, and with it the scene, map and battle, which is why the hash and the
    // result were read before.
    game.engine.reset();
    game.recorder.reset(); // the rest of the record reaches the disk

    const Result replayed = Replay(dir / "runs" / "latest.run", dir);
    ASSERT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_EQ(replayed.line.value("stateHash", std::string()), hash) << replayed.out;
    EXPECT_EQ(replayed.line.value("days", 0), live.days);
    EXPECT_EQ(replayed.line.value("kills", 0), live.kills);
    EXPECT_EQ(replayed.line.value("deaths", 0), live.deaths);
    EXPECT_EQ(replayed.line.value("frames", 0), last + RunReplay::c_tailFrames);
    fs::remove_all(dir);
}

namespace
{
struct FightOutcome
{
    bool won = false;
    float damageDone = 0, damageTaken = 0;
    std::vector<std::string> fallen;
    std::string hash; // the whole campaign, a fixed number of frames after the fight began
    int draws = 0;    // display frames drawn during the fight
    // The draws stay out, as they are meant to differ with the pace. The floats are compared
    // exactly: the same steps give the same bits, and a tolerance could hide a drift.
    bool operator==(const FightOutcome& a_o) const
    {
        return won == a_o.won && damageDone == a_o.damageDone && damageTaken == a_o.damageTaken &&
               fallen == a_o.fallen && hash == a_o.hash;
    }
};

// One fight at a pace: a_button is pressed once the fight runs ("" for none), twice for 4x.
FightOutcome Fight(const std::string& a_button, int a_presses)
{
    const fs::path dir = TempDir("pace");
    auto window = std::make_unique<CountingWindow>();
    CountingWindow* counting = window.get();
    LocalGame game(std::move(window), dir, 9);
    Scene& scene = game.GetScene();
    double now = 0;
    auto display = [&](int a_count)
    {
        for (int i = 0; i < a_count; ++i)
            game.loop->Tick(now += 1.0 / 60);
    };
    // A tap, then time for the screen it leads to to settle (a camera move, a popup's letters).
    auto press = [&](const std::optional<Vec2>& a_point)
    {
        EXPECT_TRUE(a_point) << "nothing to tap on at frame " << game.engine->GetFrame();
        if (!a_point) return;
        // The button is held for one display frame and let go in the next, so press and release
        // come apart.
        counting->OverridePointer({*a_point, true, false});
        display(1);
        counting->ReleaseOverride();
        display(1);
    };
    press(Tapping::ScreenPointOfNamed(scene, "BtnNewGame"));
    display(600); // the mission's text is all there: a tap now closes the popup
    press(Tapping::ScreenPointOfNamed(scene, "BtnBackToIngame"));
    display(120);
    press(Tapping::ScreenPointOfWorld(scene, scene.FindComponent<GUIMap>()->GetCellCentre(48)));
    display(30);
    press(Tapping::ScreenPointOfNamed(scene, "BtnBattleTravel"));
    display(100);
    press(Tapping::ScreenPointOfNamed(scene, "BtnBeginBattle"));
    // Both the time limit and the frame of the hash count from here, in game frames, so they don't
    // depend on the pace.
    const int64_t begun = game.engine->GetFrame();
    BattleControl* battle = scene.FindComponent<BattleControl>();
    const int drawsBefore = counting->draws;
    for (int i = 0; i < a_presses; ++i)
        press(Tapping::ScreenPointOfNamed(scene, a_button));
    // Gives up after 36000 game frames, ten minutes at 60 a second, so a fight that doesn't end
    // can't hang the test.
    while (battle->IsBattleActive() && game.engine->GetFrame() < begun + 60 * 600)
        display(1);

    FightOutcome o;
    o.draws = counting->draws - drawsBefore;
    o.won = battle->IsBattleWon();
    o.damageDone = battle->GetDamageDoneByPlayer();
    o.damageTaken = battle->GetDamageDoneByEnemy();
    for (const auto& s : battle->GetDeadSoldiers())
        o.fallen.push_back(s->m_name);
    // 7200 frames after the start, each pace has had the same number of game steps, however few
    // were drawn. The fight has to be over by then, since StepTo only goes forward.
    game.StepTo(begun + 60 * 120);
    o.hash = game.Hash();
    fs::remove_all(dir);
    return o;
}
} // namespace

TEST(RunReplay, EverySpeedAndTheSkipGiveTheFightTheSameOutcome)
{
    const FightOutcome normal = Fight("", 0);
    ASSERT_GT(normal.damageDone, 0) << "a fight was fought";
    struct Case
    {
        const char* what;
        const char* button;
        int presses;
    };
    // The repeat at 1x shows that two equal fights agree, so that a difference in the other cases
    // can be put down to the pace.
    for (const Case& c : {Case{"again at 1x", "", 0}, Case{"2x", "BtnBattleSpeed", 1},
                          Case{"4x", "BtnBattleSpeed", 2}, Case{"skip", "BtnBattleSkip", 1}})
    {
        SCOPED_TRACE(c.what);
        const FightOutcome o = Fight(c.button, c.presses);
        EXPECT_TRUE(o == normal);
        if (c.presses > 0)
        {
            // Asks for fewer than two thirds of the normal draws: with 900 normal, 599 gives 898
            // and passes, 600 gives 900 and fails. The count starts before the button is pressed,
            // so 2x can't be held to exactly half.
            EXPECT_LT(o.draws * 3 / 2, normal.draws) << "the fight went by faster";
        }
    }
}
