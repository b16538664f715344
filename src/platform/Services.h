// The devices and services a scene reaches the outside world through. Each has a real backend and
// a headless one; Services::Headless() is how tests, the bot and benchmarks run. The program is
// assembled in one place (GameStart): it builds one value, hands it to the engine and puts it in
// use, so the game's statics (Prefs, ResourceFolder, the log, the highscore client) see its store,
// resource lookup, log sink and HTTP client.
#pragma once

#include <memory>

#include "platform/AdService.h"
#include "platform/AppServices.h"
#include "platform/AudioDevice.h"
#include "platform/FileTransfer.h"
#include "platform/FramePace.h"
#include "platform/HttpClient.h"
#include "platform/InputState.h"
#include "platform/LogSink.h"
#include "platform/PrefStore.h"
#include "platform/ResourceLookup.h"
#include "platform/RunJournal.h"

struct Services
{
    std::shared_ptr<InputState> input;
    std::shared_ptr<AudioDevice> audio;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<AdService> ads;
    std::shared_ptr<AppServices> app;
    std::shared_ptr<RunJournal> runs; // the run recorder, or the do-nothing base
    std::shared_ptr<FramePace> pace;
    std::shared_ptr<FileTransfer> transfer;
    std::shared_ptr<PrefStore> prefs;          // what Prefs reads and writes
    std::shared_ptr<ResourceLookup> resources; // what ResourceFolder finds the art through
    std::shared_ptr<LogSink> log;              // where Log's lines go

    // Every device headless, a fresh memory store, no resource root, a log to standard error.
    static Services Headless();

    // Puts a_services in use: their store, resource lookup, log sink and HTTP client are what the
    // statics see from now on (null ones get fresh headless ones). Only those are kept here; the
    // devices stay with the scene that owns them, and the HTTP client is held only while it lives.
    static void Use(const Services& a_services);
    // The store, resource lookup and log sink in use (never null); the devices are not kept.
    static Services& InUse();
    // The HTTP client of the Services in use, while its owner keeps it; null before and after.
    static std::shared_ptr<HttpClient> HttpInUse();
};
