// Which requests the service accepts: exactly the game's, for results a campaign can reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CampaignLimits.h"
#include "CheckValue.h"
#include "HighscoreQuery.h"
#include "online/WebRequest.h"

namespace
{
using Params = HighscoreQuery::Params;

// The hash is made to fit whatever numbers come in, so a case built from numbers out of range can
// be refused only for the numbers.
Params GameQuery(int a_days, int a_kills, int a_deaths)
{
    return {{"days", std::to_string(a_days)},
            {"kills", std::to_string(a_kills)},
            {"deaths", std::to_string(a_deaths)},
            {"hash", CheckValue::Of(RunResult(a_days, a_kills, a_deaths))}};
}

// Params can hold a key twice, as the case of the doubled days shows, so the old entry is erased
// first: emplace alone would leave both. The copy taken by value leaves the caller's set as it
// was.
Params With(Params a_params, const std::string& a_key, const std::string& a_value)
{
    a_params.erase(a_key);
    a_params.emplace(a_key, a_value);
    return a_params;
}

// The hash the text a_text would have: what a client that writes the numbers differently sends.
std::string HashOf(const std::string& a_text)
{
    return CheckValue::Md5Hex(a_text);
}
std::string Upper(std::string a_text)
{
    for (char& c : a_text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return a_text;
}
} // namespace

TEST(HighscoreQueryTest, CheckValueIsTheGamesDoMagic)
{
    // The two ends compute it independently; they must agree digit for digit.
    const std::vector<RunResult> results = {
        {44, 307, 0}, {12, 30, 2}, {1, 23, 4}, {10000, 100000, 10000}, {0, 0, 0}};
    for (const RunResult& r : results)
    {
        // The three numbers are joined without a separator, so 44, 307 and 0 hash as "443070".
        const std::string text =
            std::to_string(r.m_days) + std::to_string(r.m_kills) + std::to_string(r.m_deaths);
        EXPECT_EQ(CheckValue::Of(r), WebRequest::DoMagic(text)) << text;
    }
    // RFC 1321's digest of "1234", which both 1/23/4 and 12/3/4 hash.
    EXPECT_EQ(CheckValue::Of({1, 23, 4}), "81dc9bdb52d04dc20036dbd8313ed055");
    EXPECT_EQ(CheckValue::Of({12, 3, 4}), "81dc9bdb52d04dc20036dbd8313ed055");
}

TEST(HighscoreQueryTest, AcceptsTheGamesRequests)
{
    struct Case
    {
        Params params;
        RunResult expected;
        bool post;
    };
    // The last case sits exactly on the three ceilings, which are still accepted;
    // RefusesEverythingElse goes one past each of them.
    const std::vector<Case> cases = {
        {GameQuery(44, 307, 0), {44, 307, 0}, false},
        {With(GameQuery(44, 307, 0), "postit", "1"), {44, 307, 0}, true},
        {GameQuery(120, 455, 17), {120, 455, 17}, false},
        {GameQuery(CampaignLimits::c_maxDays, CampaignLimits::c_maxKills, CampaignLimits::c_maxDeaths),
         {CampaignLimits::c_maxDays, CampaignLimits::c_maxKills, CampaignLimits::c_maxDeaths},
         false},
    };
    for (const Case& c : cases)
    {
        HighscoreQuery query;
        std::string refusal;
        // A refused case ends the test here, as its query would hold nothing worth comparing.
        ASSERT_TRUE(HighscoreQuery::Parse(c.params, query, refusal)) << refusal;
        EXPECT_EQ(query.m_result.m_days, c.expected.m_days);
        EXPECT_EQ(query.m_result.m_kills, c.expected.m_kills);
        EXPECT_EQ(query.m_result.m_deaths, c.expected.m_deaths);
        EXPECT_EQ(query.m_post, c.post);
        // AsksToPost reads the raw parameters without a Parse, and both have to agree on what is a
        // post.
        EXPECT_EQ(HighscoreQuery::AsksToPost(c.params), c.post);
    }
}

TEST(HighscoreQueryTest, RefusesEverythingElse)
{
    // An acceptable request serves as the base. Cases that spoil one thing about it can then put
    // the refusal down to that.
    const Params good = GameQuery(50, 400, 3);
    Params twice = good;
    // Added directly, since With would replace the entry instead of doubling it.
    twice.emplace("days", "50");
    Params missingHash = good;
    missingHash.erase("hash");
    Params missingDeaths = good;
    missingDeaths.erase("deaths");

    struct Case
    {
        const char* what;
        Params params;
        const char* refusal;
    };
    // The refusal texts also pin the order of the checks. "a blank" and "an empty number" keep the
    // hash of the good request, which no longer fits, yet want "bad number": the numbers are read
    // before the hash is compared. Where the hash is made to fit an odd spelling, as "+504003" for
    // +50, 400 and 3, the hash cannot be what is refused.
    const std::vector<Case> cases = {
        {"no query at all", {}, "malformed request"},
        {"a key twice", twice, "malformed request"},
        {"no hash", missingHash, "malformed request"},
        {"no deaths", missingDeaths, "malformed request"},
        {"a key the game never sends", With(good, "name", "x"), "malformed request"},
        {"postit other than 1", With(good, "postit", "0"), "malformed request"},
        {"empty postit", With(good, "postit", ""), "malformed request"},
        {"a sign", With(With(good, "days", "+50"), "hash", HashOf("+504003")), "bad number"},
        {"a negative", With(With(good, "deaths", "-3"), "hash", HashOf("50400-3")), "bad number"},
        {"a leading zero", With(With(good, "days", "050"), "hash", HashOf("0504003")), "bad number"},
        {"a fraction", With(With(good, "days", "50.0"), "hash", HashOf("50.04003")), "bad number"},
        {"a blank", With(good, "kills", "4 00"), "bad number"},
        {"an empty number", With(good, "kills", ""), "bad number"},
        {"more digits than an int", With(good, "kills", "99999999999999999999"), "bad number"},
        {"days over the ceiling", GameQuery(CampaignLimits::c_maxDays + 1, 400, 3), "bad number"},
        {"kills over the ceiling", GameQuery(50, CampaignLimits::c_maxKills + 1, 3), "bad number"},
        {"deaths over the ceiling", GameQuery(50, 400, CampaignLimits::c_maxDeaths + 1), "bad number"},
        {"a made-up hash", With(good, "hash", "0123456789abcdef0123456789abcdef"), "bad check value"},
        {"the hash of other numbers", With(good, "hash", CheckValue::Of({50, 400, 4})), "bad check value"},
        {"the hash in capitals", With(good, "hash", Upper(CheckValue::Of({50, 400, 3}))), "bad check value"},
        {"a hash with a tail", With(good, "hash", CheckValue::Of({50, 400, 3}) + "0"), "bad check value"},
        {"fewer days than enemy sectors", GameQuery(CampaignLimits::c_minDays - 1, 400, 3),
         "unreachable result"},
        {"fewer kills than enemy fighters", GameQuery(50, CampaignLimits::c_minKills - 1, 0),
         "unreachable result"},
        {"the first day", GameQuery(1, 23, 4), "unreachable result"},
    };
    for (const Case& c : cases)
    {
        HighscoreQuery query;
        std::string refusal;
        EXPECT_FALSE(HighscoreQuery::Parse(c.params, query, refusal)) << c.what;
        // Comparing the text as well catches a request that is refused for the wrong reason.
        EXPECT_EQ(refusal, c.refusal) << c.what;
    }
}

TEST(HighscoreQueryTest, ParseDecimalTakesPlainDigitsInRange)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // Both ends of the range count as inside: 0 and 100 pass, 101 does not. A lone "0" is fine,
    // while "00" and "01" fail for the leading zero.
    const std::vector<Case> cases = {
        {"0", true, 0},    {"7", true, 7},   {"10", true, 10},         {"100", true, 100},
        {"101", false, 0}, {"00", false, 0}, {"01", false, 0},         {"", false, 0},
        {"-1", false, 0},  {"1a", false, 0}, {"0x10", false, 0},       {" 1", false, 0},
        {"1 ", false, 0},  {"+1", false, 0}, {"2147483648", false, 0}, // one past INT_MAX, longer than we
                                                                       // ever read
    };
    for (const Case& c : cases)
    {
        // -99 lies outside the range 0 to 100, so a refused text that still wrote a number would
        // show.
        int value = -99;
        EXPECT_EQ(HighscoreQuery::ParseDecimal(c.text, 0, 100, value), c.ok) << '"' << c.text << '"';
        // A refused number leaves the value alone.
        EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;
    }
}
