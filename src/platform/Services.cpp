#include "platform/Services.h"

#include "platform/headless/HeadlessApp.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessTransfer.h"
#include "platform/headless/NullAdService.h"
#include "platform/headless/NullHttpClient.h"

Services Services::Headless()
{
    Services s;
    s.input = std::make_shared<InputState>();
    s.audio = std::make_shared<HeadlessAudio>();
    s.http = std::make_shared<NullHttpClient>();
    s.ads = std::make_shared<NullAdService>();
    s.app = std::make_shared<HeadlessApp>();
    s.transfer = std::make_shared<HeadlessTransfer>();
    return s;
}
