// The bot's command channel over the program's own script runner: the same commands a script
// sends, their reports read back without printing and parsing where the runner hands them over.
#pragma once

#include <memory>
#include <sstream>

#include "bot/CommandChannel.h"

class Engine;
class ScriptRunner;

class ScriptChannel : public CommandChannel
{
public:
    explicit ScriptChannel(Engine& a_engine);
    ~ScriptChannel() override;

    std::vector<nlohmann::json> Execute(const std::string& a_line) override;
    nlohmann::json State() override;
    nlohmann::json Names() override;

private:
    Engine& m_engine;
    std::ostringstream m_sink;
    std::unique_ptr<ScriptRunner> m_runner;
};
