#include "platform/Services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "online/WebRequest.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/ResourceFolder.h"
#include "support/CountingHttp.h"
#include "support/FreshGame.h"
#include "support/LogProbe.h"

namespace fs = std::filesystem;

namespace
{
std::string ReadFile(const fs::path& a_path)
{
    std::ifstream in(a_path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

// The statics are views: what one Services value carries is what Prefs, ResourceFolder, the log
// and the highscore client see, and putting another in use moves all of them at once.
TEST(ServicesInUse, TheStaticsSeeTheStoreTheResourcesTheLogAndTheClientOfTheServicesInUse)
{
    FreshGame fresh;
    const fs::path dir = fs::path(testing::TempDir()) / ("skirmora-services-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    Services first = Services::Headless();
    first.resources->SetRoot("/first/art");
    ASSERT_TRUE(first.log->OpenFile((dir / "first.log").string()));
    auto firstHttp = std::make_shared<CountingHttp>();
    first.http = firstHttp;
    Services second = Services::Headless();
    second.resources->SetRoot("/second/art");
    ASSERT_TRUE(second.log->OpenFile((dir / "second.log").string()));
    auto secondHttp = std::make_shared<CountingHttp>();
    second.http = secondHttp;

    Services::Use(first);
    Prefs::SetInt("where", 1);
    Log::Info("a line for the first");
    WebRequest::PostOrGetHighscore(1, 2, 3, false);
    EXPECT_EQ(ResourceFolder::GetRoot(), "/first/art");

    Services::Use(second);
    EXPECT_FALSE(Prefs::HasKey("where")) << "the second store is a store of its own";
    Prefs::SetInt("where", 2);
    Log::Info("a line for the second");
    WebRequest::PostOrGetHighscore(1, 2, 3, false);
    EXPECT_EQ(ResourceFolder::GetRoot(), "/second/art");

    EXPECT_EQ(first.prefs->GetInt("where"), 1);
    EXPECT_EQ(second.prefs->GetInt("where"), 2);
    EXPECT_EQ(firstHttp->m_requests, 1);
    EXPECT_EQ(secondHttp->m_requests, 1);
    first.log->CloseFile();
    second.log->CloseFile();
    EXPECT_EQ(ReadFile(dir / "first.log"), "a line for the first\n");
    EXPECT_EQ(ReadFile(dir / "second.log"), "a line for the second\n");
    fs::remove_all(dir);
}

// The client is only borrowed: once its owner lets it go, a request is refused with a line in the
// log instead of reaching a client that is gone.
TEST(ServicesInUse, AClientItsOwnerLetGoTakesNoMoreRequests)
{
    FreshGame fresh;
    LogProbe log;
    {
        Services services = Services::Headless();
        services.http = std::make_shared<CountingHttp>();
        Services::Use(services);
        EXPECT_NE(Services::HttpInUse(), nullptr);
    }
    EXPECT_EQ(Services::HttpInUse(), nullptr);
    WebRequest::PostOrGetHighscore(1, 2, 3, true);
    EXPECT_EQ(log.Count("no HTTP client"), 1u);
}

// Nothing left missing: a value without a store, resources or a log gets fresh ones.
TEST(ServicesInUse, MissingPiecesAreFilledWithFreshOnes)
{
    FreshGame fresh;
    Prefs::SetString("left", "behind");
    ResourceFolder::SetRoot("/left/behind");
    Services::Use(Services{});
    EXPECT_FALSE(Prefs::HasKey("left"));
    EXPECT_EQ(ResourceFolder::GetRoot(), "");
    LogProbe log;
    Log::Warning("still heard");
    EXPECT_TRUE(log.Contains("still heard"));
}

// What one test changes is gone for the next: a second fresh game starts where the first began.
TEST(FreshGameScope, ASecondFreshGameSeesNothingTheFirstLeft)
{
    auto first = std::make_unique<FreshGame>(4);
    const uint32_t firstDraw = Random::NextUInt();
    Prefs::SetInt("kills", 99);
    LNG::Init("de");
    ResourceFolder::SetRoot("/somewhere");
    Items::GetAll().front()->amount = 42;
    WebRequest::m_result = "1/2/VEX_RESULT_END";
    ServerConfig::SetBaseUrl("http://elsewhere.test");
    first.reset();

    FreshGame second(4);
    EXPECT_EQ(Random::NextUInt(), firstDraw);
    EXPECT_FALSE(Prefs::HasKey("kills"));
    EXPECT_EQ(LNG::GetLanguage(), "en");
    EXPECT_EQ(ResourceFolder::GetRoot(), "");
    EXPECT_NE(Items::GetAll().front()->amount, 42);
    EXPECT_EQ(WebRequest::m_result, "");
    EXPECT_EQ(ServerConfig::GetBaseUrl(), BuildSettings::c_serverUrl);
}
