/*
 * Keeps the process-wide store, resource lookup, log sink and HTTP client, and builds the headless
 * set. Use fills one static state, which InUse and HttpInUse read.
 */
#include "platform/Services.h"

#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessTransfer.h"
#include "platform/headless/NullAdService.h"
#include "platform/headless/NullHttpClient.h"

namespace
{
// Only prefs, resources and log are ever filled in services; its device pointers stay null.
struct InUseState
{
    Services services;
    std::weak_ptr<HttpClient> http; // not kept alive: a client outliving its engine outlives its backend
};

InUseState& State()
{
    // Built on the first call, so code that runs before any Use still finds a store, a lookup and
    // a sink.
    static InUseState s_state = []
    {
        InUseState state;
        state.services.prefs = std::make_shared<MemoryPrefStore>();
        state.services.resources = std::make_shared<ResourceLookup>();
        state.services.log = Log::GetSink(); // the one Log writes to before anything is in use
        return state;
    }();
    return s_state;
}
} // namespace

Services Services::Headless()
{
    Services s;
    s.input = std::make_shared<InputState>();
    s.audio = std::make_shared<HeadlessAudio>();
    s.http = std::make_shared<NullHttpClient>();
    s.ads = std::make_shared<NullAdService>();
    s.app = std::make_shared<HeadlessApp>();
    s.runs = std::make_shared<RunJournal>();
    s.pace = std::make_shared<FramePace>();
    s.transfer = std::make_shared<HeadlessTransfer>();
    s.prefs = std::make_shared<MemoryPrefStore>();
    s.resources = std::make_shared<ResourceLookup>();
    s.log = std::make_shared<LogSink>();
    return s;
}

void Services::Use(const Services& a_services)
{
    InUseState& state = State();
    // A null member gets a fresh default rather than keeping what an earlier Use had set.
    state.services.prefs = a_services.prefs ? a_services.prefs : std::make_shared<MemoryPrefStore>();
    state.services.resources =
        a_services.resources ? a_services.resources : std::make_shared<ResourceLookup>();
    state.services.log = a_services.log ? a_services.log : std::make_shared<LogSink>();
    state.http = a_services.http;
    // Passes the state's sink, not the argument's, which may be null.
    Log::UseSink(state.services.log);
}

Services& Services::InUse()
{
    return State().services;
}

// The returned pointer keeps the client alive while the caller holds it.
std::shared_ptr<HttpClient> Services::HttpInUse()
{
    return State().http.lock();
}
