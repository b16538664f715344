/*
 * Gathers the state a replay needs into a header, then places one recorder in both the scene's
 * services and the engine. It also gives SaveArchive two callbacks that carry the best run out
 * with an export and back in with an import.
 */
#include "app/RunSetup.h"

#include <map>

#include "campaign/RulesVersion.h"
#include "localisation/LNG.h"
#include "persistence/SaveArchive.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/RunRecorder.h"
#include "platform/RunStore.h"

std::shared_ptr<RunRecorder> RunSetup::Record(Engine& a_engine, std::shared_ptr<RunStore> a_store)
{
    RunHeader header;
    header.rulesVersion = RulesVersion::c_name;
    header.build = SKIRMORA_VERSION;
    LNG::Get("OF"); // the first lookup settles the language
    header.language = LNG::GetLanguage();
    header.screenWidth = a_engine.GetScene().Input().GetScreenWidth();
    header.screenHeight = a_engine.GetScene().Input().GetScreenHeight();
    // RunReplay::Attach restores this state, so numbers drawn between here and the first frame
    // would make a replay drift from the run.
    header.random = Random::GetState();
    // Has to come before the next line, which moves a_store away.
    KeepInExports(a_store);
    auto recorder = std::make_shared<RunRecorder>(header, std::move(a_store));
    a_engine.GetScene().GetServices().runs = recorder;
    // The engine gets a bare pointer; the services' runs and the returned pointer share the
    // ownership.
    a_engine.SetRecorder(recorder.get());
    return recorder;
}

void RunSetup::KeepInExports(std::shared_ptr<RunStore> a_store)
{
    // Both callbacks capture the shared pointer by value, which keeps the store alive as long as
    // they exist.
    auto gather = [a_store]
    {
        std::map<std::string, std::string> runs;
        const std::optional<std::string> best = a_store->ReadBest();
        if (!best) return runs;
        // A damaged record would make the whole export refused on import: it stays behind.
        const std::string error = ExportCodec::RunRecordFault(*best);
        if (error.empty())
            runs[c_bestRunName] = *best;
        else
            Log::Warning("Runs: the best run's record is damaged (" + error +
                         "); the export goes without it");
        return runs;
    };
    auto apply = [a_store](const std::map<std::string, std::string>& a_runs)
    {
        // Stays true when the import holds no best run or only unknown names; just a failed
        // KeepBest makes it false.
        bool ok = true;
        for (const auto& [name, bytes] : a_runs)
            if (name == c_bestRunName)
                ok = a_store->KeepBest(bytes) && ok;
            else
                Log::Info("Runs: the export's record " + name + " is not one this game keeps; left out");
        return ok;
    };
    SaveArchive::SetRunRecords(std::move(gather), std::move(apply));
}
