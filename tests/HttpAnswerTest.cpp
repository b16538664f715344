// The answer rule every HTTP backend hands its transfers to: what a caller sees for a good answer,
// an error status, a dead transport and an answer past the size cap.
#include <gtest/gtest.h>

#include <string>

#include "platform/HttpAnswer.h"
#include "platform/headless/NullHttpClient.h"

namespace
{
const std::string c_rank = "7/120/VEX_RESULT_END";
const std::string c_overCap = std::string(HttpClient::c_maxBodyBytes, 'x') + "y";
} // namespace

TEST(HttpAnswerTest, TransfersBecomeTheAnswersCallersRead)
{
    struct Case
    {
        const char* label;
        int status;
        std::string body;
        std::string transportError;
        bool ok;
        bool cut;
        std::string wantBody;
        std::string wantError;
    };
    const Case cases[] = {
        {"good answer", 200, c_rank, "", true, false, c_rank, ""},
        {"empty good answer", 204, "", "", true, false, "", ""},
        {"answer exactly at the cap", 200, std::string(HttpClient::c_maxBodyBytes, 'x'), "", true, false,
         std::string(HttpClient::c_maxBodyBytes, 'x'), ""},
        // An error page carrying the end marker must never reach a reader of bodies.
        {"error status with a body", 500, c_rank, "", false, false, "", "HTTP status 500"},
        {"not found", 404, "<html>no</html>", "", false, false, "", "HTTP status 404"},
        {"dead server", 0, "", "Couldn't connect to server", false, false, "", "Couldn't connect to server"},
        {"transfer broke off mid-body", 200, "7/12", "Transferred a partial file", false, false, "",
         "Transferred a partial file"},
        {"no status and no reason", 0, "", "", false, false, "", "no answer"},
        // The backend hung up one byte past the cap: the size is the reason, not the hang-up.
        {"good answer past the cap", 200, c_overCap, "Failure writing output", false, true,
         std::string(HttpClient::c_maxBodyBytes, 'x'), "answer larger than 65536 bytes"},
        {"error status past the cap", 503, c_overCap, "Failure writing output", false, false, "",
         "HTTP status 503"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const HttpResponse r = HttpAnswer::Make(c.status, c.body, c.transportError);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.cut, c.cut);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.wantBody);
        EXPECT_EQ(r.error, c.wantError);
    }
}

TEST(HttpAnswerTest, TheNullClientAnswersEveryRequestAsAFailure)
{
    NullHttpClient client;
    HttpResponse got;
    bool delivered = false;
    client.Get("http://127.0.0.1/highscore2/highscore_qrv.php?days=1",
               [&](const HttpResponse& a_r)
               {
                   got = a_r;
                   delivered = true;
               });
    client.Poll();
    ASSERT_TRUE(delivered);
    EXPECT_FALSE(got.ok);
    EXPECT_FALSE(got.cut);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.body, "");
    EXPECT_EQ(got.error, "no network in this build");
}
