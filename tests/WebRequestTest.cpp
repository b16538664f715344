/*
 * Follows a highscore request from the address it is sent to, through the answer, to the rank
 * shown to the player. PostOrGetHighscore builds the address from the base URL in ServerConfig and
 * gives it to the client in use, here a recording one that answers only when a test calls Finish.
 * The body then lands in the static WebRequest::m_result, one slot shared by all requests.
 * ParseRank and FormatRank turn such a body into text without any client.
 */
#include "online/WebRequest.h"

#include <gtest/gtest.h>

#include "RecordingHttpClient.h"

#include <memory>
#include <string>
#include <vector>

#include "localisation/LNG.h"
#include "online/ServerConfig.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "support/FreshGame.h"

namespace
{

class WebRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come after FreshGame's constructor, which sets the build's own address; its
        // destructor sets that one again, so this address does not reach other tests.
        ServerConfig::SetBaseUrl("http://scores.test:8642");
        m_fresh.UseHttp(&m_client);
    }

    // The hash=... value of a recorded request.
    std::string HashOf(std::size_t a_index) const
    {
        const std::string& url = m_client.m_requests.at(a_index).url;
        // Six is the length of "&hash=", so the address must carry that parameter.
        const std::string::size_type start = url.find("&hash=") + 6;
        // When the hash comes last there is no further '&': find gives npos, the count becomes too
        // large, and substr stops at the end of the string. So this works with and without
        // "&postit=1".
        return url.substr(start, url.find('&', start) - start);
    }

    // Declared before m_fresh and so destroyed after it: FreshGame holds only a non-owning pointer
    // to this client.
    RecordingHttpClient m_client;
    FreshGame m_fresh;
};

struct DigestCase
{
    const char* text;
    const char* hex;
};

TEST_F(WebRequestTest, DoMagicIsLowerCaseMd5OfTheText)
{
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"1234", "81dc9bdb52d04dc20036dbd8313ed055"},
        {"12302", "c96b5ab3e42e45e1de64114c04afdaf5"},
    };
    for (const DigestCase& c : cases)
        EXPECT_EQ(WebRequest::DoMagic(c.text), c.hex) << "text \"" << c.text << "\"";
}

TEST_F(WebRequestTest, CheckValueHashesTheNumbersWrittenWithoutSeparator)
{
    WebRequest::PostOrGetHighscore(1, 23, 4, true);
    WebRequest::PostOrGetHighscore(12, 3, 4, true);
    WebRequest::PostOrGetHighscore(12, 34, 0, true);
    ASSERT_EQ(m_client.m_requests.size(), 3u);

    // 1/23/4 and 12/3/4 both hash "1234"; 12/34/0 hashes "12340".
    EXPECT_EQ(HashOf(0), WebRequest::DoMagic("1234"));
    EXPECT_EQ(HashOf(1), HashOf(0));
    EXPECT_EQ(HashOf(2), WebRequest::DoMagic("12340"));
}

struct UrlCase
{
    const char* baseUrl;
    bool postit;
    const char* expected;
};

TEST_F(WebRequestTest, SendsTheExactRequestAddress)
{
    // The check value covers days 12, kills 30 and deaths 2 written together.
    const std::string hash = WebRequest::DoMagic("12302");
    const std::string query = "?days=12&kills=30&deaths=2&hash=" + hash;
    const UrlCase cases[] = {
        {"http://scores.test:8642", true, "http://scores.test:8642/highscore2/highscore_qrv.php"},
        {"http://scores.test:8642", false, "http://scores.test:8642/highscore2/highscore_qrv.php"},
        {"https://scores.test/", true, "https://scores.test/highscore2/highscore_qrv.php"},
        // Only one trailing slash is the separator's.
        {"https://scores.test//", false, "https://scores.test//highscore2/highscore_qrv.php"},
    };
    for (const UrlCase& c : cases)
    {
        // Keeps index 0 below pointing at this case's request.
        m_client.m_requests.clear();
        ServerConfig::SetBaseUrl(c.baseUrl);
        WebRequest::PostOrGetHighscore(12, 30, 2, c.postit);

        ASSERT_EQ(m_client.m_requests.size(), 1u) << c.baseUrl;
        // m_url holds the address without the query, so it is the same whether or not the score is
        // posted.
        EXPECT_EQ(WebRequest::m_url, c.expected);
        const std::string sent = m_client.m_requests[0].url;
        EXPECT_EQ(sent, std::string(c.expected) + query + (c.postit ? "&postit=1" : "")) << c.baseUrl;
        if (!c.postit)
        {
            EXPECT_EQ(sent.find("postit"), std::string::npos) << sent;
        }
    }
}

TEST_F(WebRequestTest, ResultHoldsTheBodyOfTheLastAnswerAndNothingAfterAFailure)
{
    // A leftover answer, so that the empty result below can only come from starting the request.
    WebRequest::m_result = "3/9/VEX_RESULT_END";
    WebRequest::PostOrGetHighscore(5, 6, 7, false);
    EXPECT_EQ(WebRequest::m_result, "") << "a started request clears the waiting answer";

    m_client.Finish(0, true, "7/120/VEX_RESULT_END");
    EXPECT_EQ(WebRequest::m_result, "7/120/VEX_RESULT_END");

    WebRequest::PostOrGetHighscore(5, 6, 7, false);
    WebRequest::m_result = "7/120/VEX_RESULT_END"; // as if another request had answered meanwhile
    m_client.Finish(1, false, "");
    EXPECT_EQ(WebRequest::m_result, "");
}

TEST_F(WebRequestTest, RequestsRunSideBySideAndEachAnswerLandsWhenItArrives)
{
    WebRequest::PostOrGetHighscore(10, 20, 1, true);
    WebRequest::PostOrGetHighscore(8, 2, 0, false);
    ASSERT_EQ(m_client.m_requests.size(), 2u);

    // Answered in reverse order: starting the second request has not cancelled the first, whose
    // answer still arrives below and takes the slot.
    m_client.Finish(1, true, "1/50/VEX_RESULT_END");
    EXPECT_EQ(WebRequest::m_result, "1/50/VEX_RESULT_END");
    WebRequest::m_result = ""; // the reader took it
    m_client.Finish(0, true, "4/51/VEX_RESULT_END");
    EXPECT_EQ(WebRequest::m_result, "4/51/VEX_RESULT_END");
}

TEST_F(WebRequestTest, WithoutAClientNothingIsSentAndTheLogKeepsTheResultPrivate)
{
    std::vector<std::string> warnings;
    const int id = Log::Subscribe(
        [&warnings](LogLevel a_level, const std::string& a_line)
        {
            if (a_level == LogLevel::eWarning) warnings.push_back(a_line);
        });
    // Takes away the client that SetUp installed.
    m_fresh.UseHttp(nullptr);
    WebRequest::m_result = "2/8/VEX_RESULT_END";
    WebRequest::PostOrGetHighscore(31, 415, 9, true);
    // Before the checks, because the subscriber writes to the local vector and a failing ASSERT
    // returns from the test at once.
    Log::Unsubscribe(id);

    EXPECT_TRUE(m_client.m_requests.empty());
    // Unlike a started request, one that cannot be sent leaves the waiting answer alone.
    EXPECT_EQ(WebRequest::m_result, "2/8/VEX_RESULT_END");
    ASSERT_EQ(warnings.size(), 1u);
    // 415 is the kill count passed above; the one warning must not reveal it.
    EXPECT_EQ(warnings[0].find("415"), std::string::npos) << warnings[0];
}

struct RankCase
{
    std::string body;
    bool accepted;
    const char* rank;
    const char* count;
};

TEST(WebRequestRankTest, ParseRankTakesTwoNumbersBeforeTheEndMarkerOnly)
{
    const std::string longRank(60 * 1024, '7');
    // Accepted are exactly two fields made of digits alone, each at most 2147483647, the largest
    // signed 32-bit value, followed by the marker; what comes after the marker is ignored. Signs,
    // spaces, markup and a third field are all refused.
    const RankCase cases[] = {
        {"7/120/VEX_RESULT_END", true, "7", "120"},
        {"12/345/VEX_RESULT_END trailing words/and more", true, "12", "345"},
        {"7/120/VEX_RESULT_END\n", true, "7", "120"},
        {"0/0/VEX_RESULT_END", true, "0", "0"},
        {"2147483647/2147483647/VEX_RESULT_END", true, "2147483647", "2147483647"},
        {"2147483648/2147483648/VEX_RESULT_END", false, "", ""},
        {"/VEX_RESULT_END", false, "", ""},
        {"//VEX_RESULT_END", false, "", ""},
        {"7//VEX_RESULT_END", false, "", ""},
        {"7/VEX_RESULT_END", false, "", ""},
        {"1/2/3/VEX_RESULT_END", false, "", ""},
        {"<color=#FF0000>1</color>/2/VEX_RESULT_END", false, "", ""},
        {"1/<color=#FF0000>2</color>/VEX_RESULT_END", false, "", ""},
        {"-1/2/VEX_RESULT_END", false, "", ""},
        {" 1/2/VEX_RESULT_END", false, "", ""},
        {"1/2\n/VEX_RESULT_END", false, "", ""},
        {longRank + "/2/VEX_RESULT_END", false, "", ""},
        {"VEX_RESULT_END", false, "", ""},
        {"7/120/", false, "", ""},
        {"<html>502 Bad Gateway</html>", false, "", ""},
        {"", false, "", ""},
    };
    for (const RankCase& c : cases)
    {
        // Filled beforehand so that a refusal has to empty both outputs rather than leave them
        // untouched.
        std::string rank = "stale";
        std::string count = "stale";
        // Cut to 60 characters, or the body with 61440 digits would flood the failure message.
        const std::string shown = "body \"" + c.body.substr(0, 60) + "\"";
        EXPECT_EQ(WebRequest::ParseRank(c.body, rank, count), c.accepted) << shown;
        EXPECT_EQ(rank, c.rank) << shown;
        EXPECT_EQ(count, c.count) << shown;
    }
}

TEST(WebRequestRankTest, FormatRankUsesTheLanguagesOfWord)
{
    // Starts in English and sets English again when it goes, so the switch to German ends with
    // this test.
    FreshGame fresh;
    EXPECT_EQ(WebRequest::FormatRank("7", "120"), "7 of 120");
    LNG::Init("de");
    EXPECT_EQ(WebRequest::FormatRank("7", "120"), "7 von 120");
}
} // namespace
