// The run checker: honest autoplay records are verified with the numbers they recorded, forged or
// broken ones are refused with the reason the highscore service keeps, and its budgets hold.
#include <gtest/gtest.h>

#include "RecordingHttpClient.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include <filesystem>
#include <unistd.h>

#include "app/RunCheck.h"
#include "app/RunSetup.h"
#include "app/ScriptChannel.h"
#include "bot/AutoPlay.h"
#include "online/RunVerification.h"
#include "platform/Engine.h"
#include "platform/FileRunStore.h"
#include "platform/sdl/OffscreenWindow.h"
#include "scene/GameScene.h"
#include "support/FreshGame.h"

namespace
{
// An unreadable fixture comes back as "", which the checker refuses as damaged, so a missing file
// makes the tests fail and not pass unnoticed.
std::string Fixture(int a_seed)
{
    const std::string path =
        std::string(SKIRMORA_SOURCE_DIR) + "/tests/fixtures/runs/seed" + std::to_string(a_seed) + ".run";
    return FileRunStore::ReadFile(path).value_or("");
}

// A parse error is reported as a test failure, but the caller still gets an empty record to go on
// with.
RunRecord Parsed(const std::string& a_bytes)
{
    std::string error;
    std::optional<RunRecord> r = RunRecord::Parse(a_bytes, error);
    EXPECT_TRUE(r) << error;
    return r.value_or(RunRecord{});
}

// The days, kills and deaths a record's end claims.
std::array<int, 3> Claimed(const RunRecord& a_record)
{
    // The end's text opens with the three numbers, parted by blanks. Without an end the stream is
    // empty and all three stay at -1.
    std::istringstream in(a_record.FindEnd() ? a_record.FindEnd()->text : "");
    std::array<int, 3> n{-1, -1, -1};
    in >> n[0] >> n[1] >> n[2];
    return n;
}

RunEvent* FindEnd(RunRecord& a_record)
{
    // The cast is allowed because the caller's record is not const. The pointer leads into the
    // record's events, so it must not be kept across an insertion or removal; it is null when
    // there is no end.
    return const_cast<RunEvent*>(a_record.FindEnd());
}

// The first press of the campaign that starts a day's march or a fight: moved off every button,
// the rest of the campaign's taps land on other screens.
RunEvent* FirstCampaignPress(RunRecord& a_record)
{
    // Presses up to and including the campaign's own frame are passed over, as they belong to what
    // came before it.
    const int64_t start = a_record.FindCampaign()->frame;
    for (RunEvent& e : a_record.events)
        if (e.frame > start && e.kind == RunEvent::ePress) return &e;
    return nullptr;
}

// What a check decides must not hang on how busy the machine is: under the sanitizers on a loaded
// machine a campaign's replay can pass the service's 20 s. Only the budget tests set their own.
RunCheck::Limits Unhurried()
{
    RunCheck::Limits limits;
    limits.maxSeconds = 600;
    return limits;
}

RunCheck::Verdict CheckBytes(const std::string& a_bytes, RunCheck::Limits a_limits = Unhurried())
{
    // Set here for every check, so callers only choose budgets and whatever asset folder they
    // passed is replaced.
    a_limits.assetDir = SKIRMORA_ASSET_DIR;
    return RunCheck(a_limits).Check(a_bytes);
}

// A status of -1 means that the program did not end by itself with an exit code.
struct Tool
{
    int status = -1;
    std::string out;
};

// The checker program with a_args, a_input on its standard input.
Tool RunTool(const std::string& a_args, const std::string& a_input)
{
    // popen gives a pipe in one direction only, here the program's output, so the input has to go
    // through a file that the shell redirects.
    const std::string input = ::testing::TempDir() + "run-check-input.run";
    // The unnamed stream closes at the end of this statement, so all bytes are in the file before
    // the program starts. Binary mode keeps them unchanged.
    std::ofstream(input, std::ios::binary) << a_input;
    Tool t;
    FILE* pipe =
        ::popen((std::string(SKIRMORA_RUN_CHECK) + " " + a_args + " < '" + input + "'").c_str(), "r");
    std::array<char, 4096> buf;
    // Reads until the program closes its output, and only then waits for its end below. A pipe
    // that could not be opened skips the loop.
    for (size_t n; pipe && (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;)
        t.out.append(buf.data(), n);
    const int raw = pipe ? ::pclose(pipe) : -1;
    // An exit code exists only after a normal end; a program killed by a signal gives -1 and so
    // cannot look like a success.
    t.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::remove(input.c_str());
    return t;
}
} // namespace

TEST(RunCheck, TheAutoplayRecordsAreVerifiedWithTheirRecordedNumbers)
{
    for (int seed : {2, 3, 8})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string bytes = Fixture(seed);
        const RunRecord record = Parsed(bytes);
        const RunCheck::Verdict v = CheckBytes(bytes);
        EXPECT_TRUE(v.verified) << v.reason;
        EXPECT_EQ(v.reason, "");
        // The verdict's numbers must equal those the record claims at its end, and the replay must
        // have stopped on the very frame of that end.
        EXPECT_EQ((std::array<int, 3>{v.days, v.kills, v.deaths}), Claimed(record));
        EXPECT_EQ(v.frames, record.FindEnd()->frame);
        const nlohmann::json line = nlohmann::json::parse(v.Json());
        // The fallback values here match no expected answer, so a field missing from the line
        // fails the check.
        EXPECT_EQ(line.value("state", ""), "verified");
        EXPECT_EQ(line.value("kills", -1), Claimed(record)[1]);
        EXPECT_EQ(line.value("rulesVersion", ""), "skirmora-rules-3");
        EXPECT_FALSE(line.contains("reason"));
    }
}

TEST(RunCheck, ForgedAndBrokenRecordsAreRefusedWithTheirReason)
{
    const std::string honest = Fixture(3);
    using Edit = std::function<std::string()>;
    // Wraps an edit into a function that parses the honest record afresh, changes it and encodes
    // it again. No case sees another's change, and the result is a well-formed record, so the
    // refusal comes from what it says and not from damage. The edit is captured by copy because
    // the parameter is gone by the time the function runs.
    auto edited = [&](std::function<void(RunRecord&)> a_edit)
    {
        return [&honest, a_edit]
        {
            RunRecord r = Parsed(honest);
            a_edit(r);
            return r.Encode();
        };
    };
    struct Case
    {
        const char* what;
        Edit bytes;
        // A moved press can make the campaign end unwon or be won with other numbers; which of the
        // two happens depends on the run, so both reasons are accepted.
        std::vector<std::string> reasons; // any of these
    };
    const std::vector<Case> cases = {
        {"one input event moved",
         edited(
             [](RunRecord& r)
             {
                 RunEvent* press = FirstCampaignPress(r);
                 ASSERT_NE(press, nullptr);
                 // On a press a and b are the position; the frame stays as it was, so only the
                 // place of the tap is forged.
                 press->a = 3;
                 press->b = 3;
             }),
         {RunVetting::c_notWon, RunVetting::c_notTheRecords}},
        {"more kills claimed",
         edited(
             [](RunRecord& r)
             {
                 const std::array<int, 3> n = Claimed(r);
                 std::string& text = FindEnd(r)->text;
                 // Rewrites the three numbers and keeps the rest from the won mark on. That mark
                 // is found as the first " 1 ", so the fixture's kills and deaths must not
                 // themselves be 1.
                 text = std::to_string(n[0]) + " " + std::to_string(n[1] + 50) + " " + std::to_string(n[2]) +
                        text.substr(text.find(" 1 "));
             }),
         {RunVetting::c_notTheRecords}},
        {"fewer days claimed",
         edited(
             [](RunRecord& r)
             {
                 std::string& text = FindEnd(r)->text;
                 // Replaces what stands before the first blank, the days. The case needs a fixture
                 // whose own campaign took more than 44.
                 text = "44" + text.substr(text.find(' '));
             }),
         {RunVetting::c_notTheRecords}},
        {"the end says lost",
         edited(
             [](RunRecord& r)
             {
                 std::string& text = FindEnd(r)->text;
                 // Turns the won mark from 1 to 0 and leaves the numbers honest, so the end alone
                 // must be enough for the refusal.
                 text.replace(text.find(" 1 "), 3, " 0 ");
             }),
         {RunVetting::c_notWon}},
        {"no end", edited([](RunRecord& r) { std::erase(r.events, *r.FindEnd()); }), {RunVetting::c_notWon}},
        {"another rules version",
         edited([](RunRecord& r) { r.header.rulesVersion = "skirmora-rules-2"; }),
         {RunVetting::c_otherRules}},
        {"from a loaded slot",
         edited([](RunRecord& r) { const_cast<RunEvent*>(r.FindCampaign())->a = 1; }),
         {RunVetting::c_notNewGame}},
        {"a stored value slipped in",
         edited(
             [](RunRecord& r)
             {
                 const int64_t frame = r.FindCampaign()->frame + 1;
                 // The pointer difference is the campaign event's index, and one more puts the new
                 // event right behind it. The length of 8 is needed because the text has a null
                 // character inside: without it the string would stop after slot0.
                 r.events.insert(r.events.begin() + 1 + (r.FindCampaign() - r.events.data()),
                                 RunEvent{frame, RunEvent::ePref, 0, 0, std::string("slot0\0{}", 8)});
             }),
         {RunVetting::c_notNewGame}},
        {"cut in its middle", [&] { return honest.substr(0, honest.size() / 2); }, {RunVetting::c_damaged}},
        {"its last byte cut", [&] { return honest.substr(0, honest.size() - 1); }, {RunVetting::c_damaged}},
        {"a byte flipped",
         [&]
         {
             std::string b = honest;
             // Flipping one bit is certain to change the byte, whereas writing a fixed value might
             // happen to match what was there.
             b[b.size() / 3] = static_cast<char>(b[b.size() / 3] ^ 0x10);
             return b;
         },
         {RunVetting::c_damaged}},
        {"not a record",
         [] { return std::string("days=44&kills=100000&deaths=0"); },
         {RunVetting::c_damaged}},
        {"nothing", [] { return std::string(); }, {RunVetting::c_damaged}},
        {"over the size cap",
         [&] { return honest + std::string(RunCheck::c_maxBytes, 'x'); },
         {RunVetting::c_damaged}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The bytes are built only now, inside the trace, so an assertion that fails within an
        // edit is reported with the name of its case.
        const RunCheck::Verdict v = CheckBytes(c.bytes());
        EXPECT_FALSE(v.verified);
        EXPECT_NE(std::find(c.reasons.begin(), c.reasons.end(), v.reason), c.reasons.end()) << v.reason;
        const nlohmann::json line = nlohmann::json::parse(v.Json());
        EXPECT_EQ(line.value("state", ""), "refused");
        EXPECT_EQ(line.value("reason", ""), v.reason);
    }
}

TEST(RunCheck, TheBudgetsStopTheReplay)
{
    const std::string honest = Fixture(2);
    RunCheck::Limits frames;
    // Far fewer frames than the campaign takes, so the frame budget runs out first.
    frames.maxFrames = 100;
    EXPECT_EQ(CheckBytes(honest, frames).reason, RunVetting::c_overFrames);
    RunCheck::Limits time;
    // A budget of nothing is used up at once on any machine, so the outcome does not hang on its
    // speed.
    time.maxSeconds = 0;
    const RunCheck::Verdict v = CheckBytes(honest, time);
    EXPECT_EQ(v.reason, RunVetting::c_overTime);
    EXPECT_LT(v.frames, Parsed(honest).FindEnd()->frame) << "stopped before its end";
}

TEST(RunCheck, TheProgramPrintsOneLineAndExitsZeroEitherWay)
{
    const std::string honest = Fixture(8);
    const RunRecord record = Parsed(honest);
    struct Case
    {
        const char* args;
        std::string input;
        std::string state, reason;
    };
    // The verified row gets 600 seconds for the same reason as Unhurried. Forty bytes are only the
    // start of a record, and c_maxBytes + 1 is the smallest input over the size cap.
    const std::vector<Case> cases = {
        {"--max-seconds 600", honest, "verified", ""},
        {"--max-frames 100", honest, "refused", RunVetting::c_overFrames},
        {"--max-seconds 20 --max-memory-mb 512", honest.substr(0, 40), "refused", RunVetting::c_damaged},
        {"", std::string(RunCheck::c_maxBytes + 1, 'S'), "refused", RunVetting::c_damaged},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args);
        const Tool t = RunTool(c.args, c.input);
        // A refusal is an answer too and exits with 0; the verdict is in the printed line, and
        // other codes are left for wrong usage.
        EXPECT_EQ(t.status, 0) << t.out;
        ASSERT_FALSE(t.out.empty());
        // The first line break has to be the last character, which proves both that there is one
        // line and that it is ended.
        EXPECT_EQ(t.out.find('\n'), t.out.size() - 1) << "one line: " << t.out;
        const nlohmann::json line = nlohmann::json::parse(t.out, nullptr, false);
        EXPECT_EQ(line.value("state", ""), c.state) << t.out;
        EXPECT_EQ(line.value("reason", ""), c.reason) << t.out;
        if (c.state == "verified")
        {
            EXPECT_EQ(line.value("deaths", -1), Claimed(record)[2]);
        }
    }
    EXPECT_NE(RunTool("--max-frames 0", honest).status, 0) << "a budget out of range is a usage error";
}

TEST(RunCheck, TheRecordTheGamePostsAfterAWonCampaignIsVerified)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("skirmora-run-check-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Declared outside the block below because the game in there posts through its address, and
    // the requests are read after the game is gone.
    RecordingHttpClient http;
    AutoPlay::Result played;
    {
        FreshGame fresh(2);
        fresh.UseGeneratedArt();
        fresh.UseHttp(&http);
        // The verification state is static, so it is cleared before this game and again after it,
        // to keep runs posted by other tests apart.
        RunVerification::Reset();
        Engine engine(std::make_unique<OffscreenWindow>(1080, 1920, SKIRMORA_GENERATED_ASSETS), fresh.Get());
        GameScene::Build(engine.GetScene());
        // Recording is set up before the first frame, so that the record covers the game from its
        // beginning, which a replay needs.
        RunSetup::Record(engine, std::make_shared<FileRunStore>((dir / "runs").string()));
        engine.Frame();
        ScriptChannel channel(engine);
        AutoPlay bot(engine, channel, 2);
        ASSERT_TRUE(bot.Run()) << bot.GetFailure();
        // Copied out because the bot ends with the block, while its numbers are compared at the
        // very end.
        played = bot.GetResult();
        RunVerification::Reset();
    }

    // The pointers lead into the client's list and stay good because nothing more is sent from
    // here on. Other kinds of request are allowed and left out of the count.
    std::vector<const RecordingHttpClient::Request*> posts;
    for (const RecordingHttpClient::Request& r : http.m_requests)
        if (r.method == "POST") posts.push_back(&r);
    ASSERT_EQ(posts.size(), 1u) << "one record for one won campaign";
    EXPECT_NE(posts[0]->url.find("/highscore2/runs"), std::string::npos);
    // What is posted must be, byte for byte, the record that was stored on disk.
    EXPECT_EQ(posts[0]->body, FileRunStore::ReadFile((dir / "runs" / "latest.run").string()).value_or(""));
    const RunCheck::Verdict v = CheckBytes(posts[0]->body);
    EXPECT_TRUE(v.verified) << v.reason;
    // The bot's own result is the yardstick here and not the record's claim, so a wrong number
    // written into the record would show as well.
    EXPECT_EQ((std::array<int, 3>{v.days, v.kills, v.deaths}),
              (std::array<int, 3>{played.days, played.kills, played.deaths}));
    fs::remove_all(dir);
}
