#include "app/GameStart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/RunReplay.h"
#include "localisation/LNG.h"
#include "online/ServerConfig.h"
#include "online/WebRequest.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/headless/HeadlessWindow.h"
#include "support/CountingHttp.h"
#include "support/FreshGame.h"

namespace
{
RunRecord Record(const std::string& a_language)
{
    RunRecord record;
    record.header.language = a_language;
    record.header.screenWidth = 1080;
    record.header.screenHeight = 1920;
    return record;
}
} // namespace

// A played run: the player's store is the game's, the seed, server and language are this run's,
// and the language from the start-up is not written into the store.
TEST(GameStart, APlayedRunUsesThePlayersStoreAndTheStartSettings)
{
    FreshGame fresh;
    auto store = std::make_shared<MemoryPrefStore>();
    StartSettings settings;
    settings.language = "de";
    settings.server = "http://scores.test:9";
    settings.seed = 7;
    settings.clockSeed = 12345;
    Services services = Services::Headless();
    GameStart::Settle(settings, nullptr, store, services);

    Prefs::SetInt("kills", 3);
    EXPECT_EQ(store->GetInt("kills"), 3);
    EXPECT_EQ(LNG::GetLanguage(), "de");
    EXPECT_FALSE(store->HasKey(LNG::c_prefKey));
    EXPECT_EQ(ServerConfig::GetBaseUrl(), "http://scores.test:9");
    const uint32_t drawn = Random::NextUInt();
    Random::InitState(7);
    EXPECT_EQ(Random::NextUInt(), drawn);
}

// Without a seed the clock's one is used: two start-ups on one clock reading draw alike.
TEST(GameStart, WithoutASeedTheClockSeedsTheGenerator)
{
    FreshGame fresh;
    StartSettings settings;
    settings.clockSeed = 99;
    Services services = Services::Headless();
    GameStart::Settle(settings, nullptr, std::make_shared<MemoryPrefStore>(), services);
    const uint32_t drawn = Random::NextUInt();
    Random::InitState(99);
    EXPECT_EQ(Random::NextUInt(), drawn);
}

// Watching a run never touches the player's store, nor posts to the highscore service.
TEST(GameStart, AReplayKeepsAStoreOfItsOwnAndPostsNothing)
{
    FreshGame fresh;
    auto player = std::make_shared<MemoryPrefStore>();
    player->SetInt("kills", 5);
    RunReplay replay(Record("ru"));
    StartSettings settings;
    settings.language = "de"; // the record's language wins
    Services services = Services::Headless();
    GameStart::Settle(settings, &replay, player, services);
    auto http = std::make_shared<CountingHttp>();
    GameStart::ConnectHttp(services, &replay, [http] { return http; });
    std::unique_ptr<Engine> engine =
        GameStart::MakeEngine(std::make_unique<HeadlessWindow>(1080, 1920), std::move(services));

    EXPECT_FALSE(Prefs::HasKey("kills"));
    Prefs::SetInt("kills", 1);
    EXPECT_EQ(player->GetInt("kills"), 5);
    EXPECT_EQ(LNG::GetLanguage(), "ru");
    WebRequest::PostOrGetHighscore(1, 2, 3, true);
    EXPECT_EQ(http->m_requests, 0);
    EXPECT_EQ(engine->GetScene().GetServices().prefs.get(), &Prefs::Store());
}

// A played game's engine shares its one Services value with the statics.
TEST(GameStart, TheEnginesServicesAreTheOnesInUse)
{
    FreshGame fresh;
    Services services = Services::Headless();
    GameStart::Settle(StartSettings{}, nullptr, std::make_shared<MemoryPrefStore>(), services);
    auto http = std::make_shared<CountingHttp>();
    GameStart::ConnectHttp(services, nullptr, [http] { return http; });
    std::unique_ptr<Engine> engine =
        GameStart::MakeEngine(std::make_unique<HeadlessWindow>(1080, 1920), std::move(services));

    Services& held = engine->GetScene().GetServices();
    EXPECT_EQ(held.prefs.get(), &Prefs::Store());
    EXPECT_EQ(held.resources, Services::InUse().resources);
    EXPECT_EQ(held.http, Services::HttpInUse());
    WebRequest::PostOrGetHighscore(1, 2, 3, true);
    EXPECT_EQ(http->m_requests, 1);
}
