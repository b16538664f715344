#include "app/RunCheck.h"

#include <chrono>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>

#include "campaign/RulesVersion.h"
#include "data/ResourceControl.h"
#include "online/WebRequest.h"
#include "platform/Engine.h"
#include "platform/ResourceFolder.h"
#include "platform/sdl/OffscreenWindow.h"
#include "scene/GameScene.h"

namespace
{
// The wall clock is read once in this many frames: reading it costs more than a frame's input.
constexpr int64_t c_clockFrames = 256;

RunCheck::Verdict Refused(const char* a_reason)
{
    RunCheck::Verdict v;
    v.reason = a_reason;
    return v;
}

// Whether the record's end says its campaign was won ("days kills deaths won stateHash").
bool EndSaysWon(const RunEvent& a_end)
{
    std::istringstream in(a_end.text);
    long long days = 0, kills = 0, deaths = 0;
    std::string won;
    return static_cast<bool>(in >> days >> kills >> deaths >> won) && won == "1";
}
} // namespace

std::string RunCheck::Verdict::Json() const
{
    nlohmann::ordered_json line;
    line["state"] = verified ? "verified" : "refused";
    if (!verified) line["reason"] = reason;
    if (known)
    {
        line["days"] = days;
        line["kills"] = kills;
        line["deaths"] = deaths;
        line["frames"] = frames;
    }
    if (verified) line["rulesVersion"] = RulesVersion::c_name;
    return line.dump();
}

RunCheck::Verdict RunCheck::Check(const std::string& a_bytes) const
{
    if (a_bytes.size() > c_maxBytes) return Refused(c_damaged);
    std::string error;
    RunReplay::Fault fault = RunReplay::Fault::eNone;
    std::optional<RunRecord> record = RunReplay::Check(a_bytes, error, &fault);
    if (!record)
    {
        if (fault == RunReplay::Fault::eOtherRules) return Refused(c_otherRules);
        if (fault == RunReplay::Fault::eTooLong) return Refused(c_overFrames);
        return Refused(c_damaged);
    }
    // A torn last block is how a killed game leaves its record; a posted one is whole.
    if (record->truncated) return Refused(c_damaged);
    // A campaign from a saved slot starts from the stored values the record carries, which anyone
    // can write: only what was played from a new game counts.
    if (record->FindCampaign()->a != 0) return Refused(c_notNewGame);
    for (const RunEvent& e : record->events)
        if (e.kind == RunEvent::ePref) return Refused(c_notNewGame);
    const RunEvent* end = record->FindEnd();
    if (!end || !EndSaysWon(*end)) return Refused(c_notWon);
    if (end->frame > m_limits.maxFrames) return Refused(c_overFrames);
    try
    {
        return Replay(std::move(*record));
    }
    catch (const std::bad_alloc&)
    {
        return Refused(c_overMemory);
    }
}

RunCheck::Verdict RunCheck::Replay(RunRecord a_record) const
{
    const auto start = std::chrono::steady_clock::now();
    auto replay = std::make_shared<RunReplay>(std::move(a_record));
    replay->PrepareServices();
    ResourceFolder::SetRoot(SKIRMORA_ASSET_DIR);
    ResourceControl::Reset(); // read from the art again, whatever an earlier check left behind
    // No network, no sound, no window: text is measured with the offscreen window's fonts, as the
    // game's own headless replay does, so popups take the same room as on the player's screen.
    Services services = Services::Headless();
    WebRequest::SetClient(nullptr);
    services.runs = replay;
    Engine engine(std::make_unique<OffscreenWindow>(RunRecord::c_designWidth, RunRecord::c_designHeight,
                                                    SKIRMORA_ASSET_DIR),
                  std::move(services));
    GameScene::Build(engine.GetScene());
    replay->Attach(engine);
    engine.Frame();

    Verdict v;
    while (engine.IsRunning() && !replay->IsFinished(engine))
    {
        if (engine.GetFrame() >= m_limits.maxFrames)
        {
            v.reason = c_overFrames;
            break;
        }
        if (engine.GetFrame() % c_clockFrames == 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                m_limits.maxSeconds)
        {
            v.reason = c_overTime;
            break;
        }
        engine.Step();
    }
    const RunResult result = replay->Current(engine);
    v.known = true;
    v.days = result.days;
    v.kills = result.kills;
    v.deaths = result.deaths;
    v.frames = engine.GetFrame();
    if (!v.reason.empty()) return v;
    if (!result.won)
        v.reason = c_notWon;
    else if (!replay->Disagreement(engine).empty())
        v.reason = c_notTheRecords;
    else
        v.verified = true;
    return v;
}
