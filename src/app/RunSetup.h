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
};
