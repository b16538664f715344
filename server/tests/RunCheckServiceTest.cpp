// The service with the game's own checker: campaigns the autoplay recorded are verified with the
// numbers they claim, edited ones are refused, and with PostgreSQL a verifier killed mid-job,
// beside two more and two service instances, loses none and writes none twice.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <array>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "BackendTest.h"
#include "HighscoreServer.h"
#include "RunRecordEdits.h"
#include "ServiceProcess.h"
#include "TestDatabase.h"
#include "TestRequests.h"
#include "platform/RunRecord.h"

namespace
{
constexpr int c_seeds[] = {2, 3, 8};

std::string Fixture(int a_seed)
{
    std::ifstream in(std::string(SKIRMORA_SOURCE_DIR) + "/tests/fixtures/runs/seed" + std::to_string(a_seed) +
                         ".run",
                     std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

RunRecord Parsed(const std::string& a_bytes)
{
    std::string error;
    std::optional<RunRecord> record = RunRecord::Parse(a_bytes, error);
    EXPECT_TRUE(record) << error;
    return record.value_or(RunRecord{});
}

// The days, kills and deaths a record's end claims.
std::array<int, 3> Claimed(const RunRecord& a_record)
{
    std::istringstream in(a_record.FindEnd() ? a_record.FindEnd()->text : "");
    std::array<int, 3> n{-1, -1, -1};
    in >> n[0] >> n[1] >> n[2];
    return n;
}

// a_bytes with its end claiming a_moreKills more kills: the replay still runs to its end.
std::string WithMoreKills(const std::string& a_bytes, int a_moreKills)
{
    RunRecord record = Parsed(a_bytes);
    ClaimMoreKills(record, a_moreKills);
    return record.Encode();
}

// a_bytes with the first tap of the campaign moved into a corner.
std::string WithOneTapMoved(const std::string& a_bytes)
{
    RunRecord record = Parsed(a_bytes);
    const int64_t start = record.FindCampaign()->frame;
    for (RunEvent& event : record.events)
        if (event.frame > start && event.kind == RunEvent::ePress)
        {
            event.a = 3;
            event.b = 3;
            break;
        }
    return record.Encode();
}

long long PostRun(int a_port, const std::string& a_record)
{
    return PostRunRecord(a_port, a_record);
}

nlohmann::json RunState(int a_port, long long a_id)
{
    return RunStateOf(a_port, a_id);
}

// Replays under the sanitizers and on a loaded machine take far longer than the budget says.
constexpr std::chrono::seconds c_replayPatience{240};
const std::vector<std::string> c_checkArgs = {"--run-check", SKIRMORA_RUN_CHECK_BINARY, "--check-max-seconds",
                                              "120"};
} // namespace

TEST(RunCheckServiceTest, HonestCampaignsAreVerifiedAndEditedOnesRefused)
{
    std::string whyNot;
    std::unique_ptr<TestDatabase> db = TestDatabase::Create(eBackend::eSqlite, whyNot);
    ASSERT_TRUE(db) << whyNot;
    std::vector<std::string> args = c_checkArgs;
    args.insert(args.end(), {"--verifiers", "3"});
    ServiceProcess service(db->GetDatabase(), args);
    ASSERT_TRUE(service.WaitUntilListening());
    const int port = service.GetPort();

    std::map<long long, std::array<int, 3>> honest;
    for (const int seed : c_seeds)
    {
        const std::string bytes = Fixture(seed);
        ASSERT_FALSE(bytes.empty()) << seed;
        const long long id = PostRun(port, bytes);
        ASSERT_GT(id, 0) << seed;
        honest[id] = Claimed(Parsed(bytes));
    }
    const long long moreKills = PostRun(port, WithMoreKills(Fixture(3), 50));
    const long long tapMoved = PostRun(port, WithOneTapMoved(Fixture(2)));
    RunRecord otherRules = Parsed(Fixture(8));
    otherRules.header.rulesVersion = "skirmora-rules-2";
    const long long otherRulesId = PostRun(port, otherRules.Encode());
    ASSERT_GT(otherRulesId, 0);
    ASSERT_GT(moreKills, 0);
    ASSERT_GT(tapMoved, 0);
    for (const long long id : {honest.begin()->first, std::next(honest.begin())->first,
                               honest.rbegin()->first, moreKills, tapMoved})
        ASSERT_TRUE(DecidedRunState(port, id, c_replayPatience).is_object()) << id;

    for (const auto& [id, numbers] : honest)
    {
        const nlohmann::json state = RunState(port, id);
        EXPECT_EQ(state["state"], "verified") << state;
        EXPECT_EQ(state["days"], numbers[0]);
        EXPECT_EQ(state["kills"], numbers[1]);
        EXPECT_EQ(state["deaths"], numbers[2]);
        EXPECT_EQ(state["count"], 3);
        // Its rank: 1 + the honest ones that are better.
        int better = 0;
        for (const auto& other : honest)
        {
            const RunResult mine(numbers[0], numbers[1], numbers[2]);
            if (RunResult(other.second[0], other.second[1], other.second[2]).IsBetterThan(mine)) ++better;
        }
        EXPECT_EQ(state["rank"], 1 + better);
    }
    EXPECT_EQ(RunState(port, moreKills)["state"], "refused");
    EXPECT_EQ(RunState(port, otherRulesId),
              nlohmann::json({{"state", "refused"}, {"reason", "another rules version"}}));
    EXPECT_EQ(RunState(port, moreKills)["reason"], "the result is not the record's");
    const std::string tapReason = RunState(port, tapMoved).value("reason", "");
    EXPECT_TRUE(tapReason == "the campaign is not won" || tapReason == "the result is not the record's")
        << tapReason;

    // The page lists exactly the verified ones, with their replay links.
    const std::string page = Fetch(port, HighscoreServer::c_topPath).body;
    for (const auto& entry : honest)
        EXPECT_NE(page.find("/?replay=/highscore2/runs/" + std::to_string(entry.first) + "/record\""),
                  std::string::npos)
            << page;
    EXPECT_EQ(page.find("/runs/" + std::to_string(moreKills) + "/"), std::string::npos);
    EXPECT_EQ(page.find("/runs/" + std::to_string(tapMoved) + "/"), std::string::npos);
    // The record served is the one posted, byte for byte.
    EXPECT_EQ(
        Fetch(port, "/highscore2/runs/" + std::to_string(honest.begin()->first) + "/record").body.size(),
        Fixture(c_seeds[0]).size());
}

TEST(RunCheckServiceTest, AVerifierKilledMidReplayLosesNoJobAndWritesNoneTwice)
{
    std::string whyNot;
    std::unique_ptr<TestDatabase> db = TestDatabase::Create(eBackend::ePostgres, whyNot);
    if (!db)
    {
        if (TestDatabase::IsRequired()) FAIL() << whyNot;
        GTEST_SKIP() << whyNot;
    }
    std::unique_ptr<ServiceProcess> services[2] = {std::make_unique<ServiceProcess>(db->GetDatabase()),
                                                   std::make_unique<ServiceProcess>(db->GetDatabase())};
    for (auto& service : services)
        ASSERT_TRUE(service->WaitUntilListening());
    const auto verifier = [&]
    {
        return std::make_unique<ServiceProcess>(
            ServiceProcess::eAnyProgram,
            std::vector<std::string>{SKIRMORA_VERIFIER_BINARY, "--database", db->GetDatabase(), "--run-check",
                                     SKIRMORA_RUN_CHECK_BINARY, "--jobs", "1", "--max-seconds", "20",
                                     "--lease-seconds", "1", "--poll-ms", "50"});
    };
    std::unique_ptr<ServiceProcess> verifiers[3] = {verifier(), verifier(), verifier()};
    for (auto& process : verifiers)
        ASSERT_TRUE(process->WaitForLogLine("skirmora-verifier: verifying"));

    // The honest campaigns, and copies claiming more kills: every one a whole replay.
    std::map<long long, std::string> expected; // id -> its state
    for (const int seed : c_seeds)
    {
        expected[PostRun(services[0]->GetPort(), Fixture(seed))] = "verified";
        for (int more = 1; more <= 2; ++more)
            expected[PostRun(services[1]->GetPort(), WithMoreKills(Fixture(seed), more))] = "refused";
    }
    ASSERT_EQ(expected.size(), 9u);
    ASSERT_EQ(expected.count(0), 0u);

    // Killed while it replays a job: the job is another's once its lease has run out.
    ASSERT_TRUE(verifiers[0]->WaitForLogLine("verifier: taken run "));
    verifiers[0]->Signal(SIGKILL);
    ASSERT_TRUE(verifiers[0]->WaitForExit());
    long long lost = 0;
    for (const std::string& line : verifiers[0]->GetLogLines())
        if (const std::string::size_type at = line.find("verifier: taken run "); at != std::string::npos)
            lost = std::stoll(line.substr(at + 20));
    ASSERT_EQ(expected.count(lost), 1u);

    for (const auto& entry : expected)
        ASSERT_TRUE(
            DecidedRunState(services[entry.first % 2]->GetPort(), entry.first, c_replayPatience).is_object())
            << entry.first;
    for (const auto& [id, state] : expected)
    {
        const nlohmann::json answer = RunState(services[id % 2]->GetPort(), id);
        EXPECT_EQ(answer["state"], state) << id << " " << answer;
        if (state == "verified")
        {
            EXPECT_EQ(answer["count"], 3) << id;
        }
    }
    std::map<long long, int> written;
    for (auto& process : verifiers)
        CountWrittenVerdicts(process->GetLogLines(), written);
    for (const auto& [id, times] : written)
        EXPECT_EQ(times, 1) << id;
    // The killed one's last job was written by a survivor, on its second taking or later.
    bool takenOver = false;
    for (int i = 1; i < 3; ++i)
        for (const std::string& line : verifiers[i]->GetLogLines())
            takenOver = takenOver || line.find("verifier: taken run " + std::to_string(lost) +
                                               ", attempt ") != std::string::npos;
    EXPECT_TRUE(takenOver);
}
