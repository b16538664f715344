// A test's clean start: fresh headless Services in use (a memory store, a resource lookup and a log
// sink of their own, no HTTP client unless the test gives one) and the game's own statics at their
// start (language, generator, catalogues, the highscore answer and address). It puts everything
// back the same way when it goes, so no test sees what another left behind, in any order.
#pragma once

#include <memory>

#include "BuildSettings.h"
#include "data/Items.h"
#include "data/ResourceControl.h"
#include "data/Soldiers.h"
#include "localisation/LNG.h"
#include "online/ServerConfig.h"
#include "online/WebRequest.h"
#include "persistence/SaveArchive.h"
#include "platform/HttpClient.h"
#include "platform/Random.h"
#include "platform/Services.h"

class FreshGame
{
public:
    explicit FreshGame(int a_seed = 1) : m_services(Services::Headless())
    {
        Reset(a_seed);
        Services::Use(m_services);
    }
    ~FreshGame()
    {
        Reset(1);
        Services::Use(Services::Headless());
    }
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

    // The Services a scene of the test is built with; changes to the store, the resource lookup
    // or the log sink are what the statics see.
    Services& Get() { return m_services; }
    // a_client (owned by the test, living as long as this) takes the highscore requests; none
    // when null.
    void UseHttp(HttpClient* a_client)
    {
        m_services.http = a_client ? std::shared_ptr<HttpClient>(a_client, [](HttpClient*) {}) : nullptr;
        Services::Use(m_services);
    }
    // The art the build draws, for tests that load sprites.
    void UseGeneratedArt() { m_services.resources->SetRoot(SKIRMORA_GENERATED_ASSETS); }

private:
    static void Reset(int a_seed)
    {
        LNG::Reset();
        LNG::Init("en");
        Random::ClearScript();
        Random::InitState(a_seed);
        Items::Init();
        Soldiers::Init();
        ResourceControl::Reset();
        WebRequest::m_result.clear();
        WebRequest::m_url.clear();
        ServerConfig::SetBaseUrl(BuildSettings::c_serverUrl);
        SaveArchive::SetRunRecords({}, {}); // a recorded game's runs travel in no other test's export
    }

    Services m_services;
};
