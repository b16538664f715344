#include "app/RunCheck.h"

#include <chrono>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>

#include "campaign/RulesVersion.h"
#include "data/ResourceControl.h"
#include "platform/AssetLocation.h"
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
    if (a_bytes.size() > c_maxBytes) return Refused(RunVetting::c_damaged);
    std::string error;
    const char* refusal = nullptr;
    std::optional<RunRecord> record = RunVetting::Playable(a_bytes, error, refusal);
    if (!record) return Refused(refusal);
    if (const char* why = RunVetting::Unverifiable(*record, m_limits.maxFrames)) return Refused(why);
    try
    {
        return Replay(std::move(*record));
    }
    catch (const std::bad_alloc&)
    {
        return Refused(RunVetting::c_overMemory);
    }
}

RunCheck::Verdict RunCheck::Replay(RunRecord a_record) const
{
    const auto start = std::chrono::steady_clock::now();
    auto replay = std::make_shared<RunReplay>(std::move(a_record));
    // No network, no sound, no window: text is measured with the offscreen window's fonts, as the
    // game's own headless replay does, so popups take the same room as on the player's screen.
    Services services = Services::Headless();
    replay->PrepareServices(services);
    services.runs = replay;
    Services::Use(services);
    // The assets beside the program, found as the game finds its own (tests name the build tree's).
    const std::string assets = m_limits.assetDir.empty() ? AssetLocation::Find() : m_limits.assetDir;
    ResourceFolder::SetRoot(assets);
    ResourceControl::Reset(); // read from the art again, whatever an earlier check left behind
    Engine engine(
        std::make_unique<OffscreenWindow>(RunRecord::c_designWidth, RunRecord::c_designHeight, assets),
        std::move(services));
    GameScene::Build(engine.GetScene());
    replay->Attach(engine);
    engine.Frame();

    Verdict v;
    while (engine.IsRunning() && !replay->IsFinished(engine))
    {
        if (engine.GetFrame() >= m_limits.maxFrames)
        {
            v.reason = RunVetting::c_overFrames;
            break;
        }
        if (engine.GetFrame() % c_clockFrames == 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                m_limits.maxSeconds)
        {
            v.reason = RunVetting::c_overTime;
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
        v.reason = RunVetting::c_notWon;
    else if (!replay->Disagreement(engine).empty())
        v.reason = RunVetting::c_notTheRecords;
    else
        v.verified = true;
    return v;
}
