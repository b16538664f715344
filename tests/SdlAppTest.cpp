// The desktop's application services: which addresses reach the browser, and quitting the loop.
#include "platform/sdl/SdlApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessWindow.h"

namespace
{
// One row drives two checks: openable is the answer wanted from IsOpenable and also decides
// whether OpenURL may call the opener at all.
struct UrlCase
{
    std::string url;
    bool openable;
};

class SdlAppUrl : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(SdlAppUrl, OnlyWebAndMailAddressesWithoutBlanksReachTheOpener)
{
    const UrlCase& c = GetParam();
    std::vector<std::string> opened;
    // The opener is passed in as a callback, so the test records the address instead of starting a
    // browser; returning 0 reports success.
    SdlApp app("1.2.3",
               [&](const char* a_url)
               {
                   opened.emplace_back(a_url);
                   return 0;
               });
    EXPECT_EQ(SdlApp::IsOpenable(c.url), c.openable) << c.url;
    app.OpenURL(c.url);
    if (c.openable)
        EXPECT_EQ(opened, std::vector<std::string>{c.url}) << "handed over unchanged, once";
    else
        EXPECT_TRUE(opened.empty()) << c.url;
}

// The last row gives its length because a plain literal would end at the zero byte: 20 characters
// of address, the zero and the x make 22, so the check must look past an embedded terminator.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdlAppUrl,
    ::testing::Values(UrlCase{"https://example.org/privacy", true},
                      UrlCase{"http://127.0.0.1:8642/x?a=1&b=2", true}, UrlCase{"HTTPS://Example.org", true},
                      UrlCase{"mailto:support@example.org", true}, UrlCase{"", false},
                      UrlCase{"https://", false}, UrlCase{"mailto:", false},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"ftp://example.org", false}, UrlCase{"--help", false},
                      UrlCase{"example.org", false}, UrlCase{" https://example.org", false},
                      UrlCase{"https://example.org/a b", false}, UrlCase{"https://example.org/\n--x", false},
                      UrlCase{"https://example.org/\t", false}, UrlCase{"https://example.org/\x7f", false},
                      UrlCase{std::string("https://example.org/\0x", 22), false}));

TEST(SdlApp, ARefusedOrFailedOpeningLeavesOneWarningAndNoCrash)
{
    std::vector<std::string> warnings;
    // The subscriber writes into a local vector by reference, so it has to be unsubscribed before
    // that vector goes out of scope.
    const int id = Log::Subscribe(
        [&](LogLevel a_level, const std::string& a_line)
        {
            if (a_level == LogLevel::eWarning) warnings.push_back(a_line);
        });
    int calls = 0;
    SdlApp app("1.0.0",
               [&](const char*)
               {
                   ++calls;
                   return -1;
               });
    app.OpenURL("https://example.org/gone");
    app.OpenURL("file:///etc/passwd");
    Log::Unsubscribe(id);
    // Two addresses but one call: the https one reaches the opener, which fails with -1, while the
    // file one is turned away before it. Both paths log one warning, hence two lines in call
    // order.
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("https://example.org/gone"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("file:///etc/passwd"), std::string::npos) << warnings[1];
}

TEST(SdlApp, QuitEndsTheFrameLoopAndTheVersionIsTheBuildOne)
{
    Services services = Services::Headless();
    // Kept as a shared pointer because services is moved into the engine below, and the test still
    // has to ask this same object about the quit request.
    auto app = std::make_shared<SdlApp>("4.5.6", [](const char*) { return 0; });
    services.app = app;
    Engine engine(std::make_unique<HeadlessWindow>(90, 160), std::move(services));
    EXPECT_TRUE(engine.Frame());
    EXPECT_EQ(engine.GetScene().App().GetVersion(), "4.5.6");
    EXPECT_FALSE(engine.GetScene().App().IsEditor());
    engine.GetScene().App().Quit();
    EXPECT_TRUE(app->IsQuitRequested());
    // Quit only sets a request; the loop learns of it from the next Frame, which returns false and
    // leaves the engine not running.
    EXPECT_FALSE(engine.Frame()) << "the frame after Quit ends the game";
    EXPECT_FALSE(engine.IsRunning());
}
} // namespace
