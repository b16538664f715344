#include "app/RunSetup.h"

#include "campaign/RulesVersion.h"
#include "localisation/LNG.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/RunRecorder.h"

std::shared_ptr<RunRecorder> RunSetup::Record(Engine& a_engine, std::shared_ptr<RunStore> a_store)
{
    RunHeader header;
    header.rulesVersion = RulesVersion::c_name;
    header.build = SKIRMORA_VERSION;
    LNG::Get("OF"); // the first lookup settles the language
    header.language = LNG::GetLanguage();
    header.screenWidth = a_engine.GetScene().Input().GetScreenWidth();
    header.screenHeight = a_engine.GetScene().Input().GetScreenHeight();
    header.random = Random::GetState();
    auto recorder = std::make_shared<RunRecorder>(header, std::move(a_store));
    a_engine.GetScene().GetServices().runs = recorder;
    a_engine.SetRecorder(recorder.get());
    return recorder;
}
