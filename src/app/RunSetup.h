// Starts the run recorder of a game that is played (not replayed), on the desktop and the web.
#pragma once

#include <memory>

class Engine;
class RunRecorder;
class RunStore;

class RunSetup
{
public:
    // After the scene is built, before its first frame: the record's header from the game's state
    // now, and the recorder wired to the engine and to the game's journal.
    static std::shared_ptr<RunRecorder> Record(Engine& a_engine, std::shared_ptr<RunStore> a_store);

    // The name the best run's record travels under in an export.
    static constexpr const char* c_bestRunName = "best.run";
    // Exports carry the best run's record from a_store, and imports put it back there. Record calls
    // this; the latest record stays on its device (it may be a campaign still being played).
    static void KeepInExports(std::shared_ptr<RunStore> a_store);
};
