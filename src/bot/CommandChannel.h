// How the bot reaches the game: the automation's commands and reports, nothing else. The program
// hands it one over its script runner (app/ScriptChannel); a backend of it needs these three.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class CommandChannel
{
public:
    virtual ~CommandChannel() = default;
    // Carries out one automation line; the reports it printed, one object each.
    virtual std::vector<nlohmann::json> Execute(const std::string& a_line) = 0;
    // What `state` reports, as an object.
    virtual nlohmann::json State() = 0;
    // What `names` reports, as an object.
    virtual nlohmann::json Names() = 0;
};
