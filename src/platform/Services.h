// The devices and services a scene reaches the outside world through. Each has a real backend and
// a headless one; Services::Headless() is how tests, the bot and benchmarks run.
#pragma once

#include <memory>

#include "platform/AdService.h"
#include "platform/AppServices.h"
#include "platform/AudioDevice.h"
#include "platform/FileTransfer.h"
#include "platform/HttpClient.h"
#include "platform/InputState.h"

struct Services
{
    std::shared_ptr<InputState> input;
    std::shared_ptr<AudioDevice> audio;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<AdService> ads;
    std::shared_ptr<AppServices> app;
    std::shared_ptr<FileTransfer> transfer;

    static Services Headless();
};
