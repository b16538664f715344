// The automation's reports: one JSON object each.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class Scene;

class StateReport
{
public:
    // a_sounds: clip names played since the last state report.
    static nlohmann::json State(Scene& a_scene, const std::vector<std::string>& a_sounds);
    static nlohmann::json Texts(Scene& a_scene);
    static nlohmann::json Names(Scene& a_scene);
    static nlohmann::json Prefs();
    // The camera's view name, or "moving" between views.
    static std::string ViewName(Scene& a_scene);

private:
    static void Campaign(Scene& a_scene, nlohmann::json& a_state);
};
