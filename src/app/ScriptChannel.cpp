/*
 * Feeds a command line to a script runner that writes into a string stream, and hands the reports
 * back as parsed JSON.
 */
#include "app/ScriptChannel.h"

#include "app/ScriptRunner.h"
#include "app/StateReport.h"
#include "platform/Engine.h"

using nlohmann::json;

ScriptChannel::ScriptChannel(Engine& a_engine)
    : m_engine(a_engine), m_runner(std::make_unique<ScriptRunner>(a_engine, m_sink))
{
}

ScriptChannel::~ScriptChannel() = default;

std::vector<json> ScriptChannel::Execute(const std::string& a_line)
{
    m_runner->Execute(a_line);
    std::vector<json> out;
    std::istringstream lines(m_sink.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) out.push_back(json::parse(line, nullptr, false));
    // Empties the sink, or the next call would return these reports a second time.
    m_sink.str("");
    m_sink.clear();
    return out;
}

json ScriptChannel::State()
{
    return m_runner->TakeState();
}

json ScriptChannel::Names()
{
    return StateReport::Names(m_engine.GetScene());
}
