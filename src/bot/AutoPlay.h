// A bot that plays one whole campaign, from the main menu's new game to the end screen, through
// the automation commands only: it taps, drags and waits as a script does and reads the game
// through the `state` and `names` reports. This is its driver: it looks at the screen in view and
// takes the next step there. Its parts: the rule book (RuleBook: what items and enemies are worth),
// the state reader (StateReader: the reports, and the battlefield's measures from the scene), the
// formation planner (FormationPlanner) and the command channel it plays through (CommandChannel).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class CommandChannel;
class Engine;

class AutoPlay
{
public:
    struct Result
    {
        int days = 0;
        int kills = 0;
        int deaths = 0;
        int battlesWon = 0;
        int battlesLost = 0;
        int rests = 0;
        double simulatedSeconds = 0;
        double wallSeconds = 0;
    };

    // The bot gives up once the campaign reaches this day.
    static constexpr int c_maxDays = 600;

    // a_seed varies the bot's choices between equally good options, so that every seed plays a
    // campaign of its own (the game reseeds its generator from the day, whatever the first seed).
    // a_channel carries the bot's commands into a_engine's game; a_engine tells the game time.
    AutoPlay(Engine& a_engine, CommandChannel& a_channel, int a_seed);

    // Plays until the end screen has led to the statistics page; false when the bot gave up
    // (GetFailure says why).
    bool Run();
    const Result& GetResult() const { return m_result; }
    const std::string& GetFailure() const { return m_failure; }
    // The result as one JSON line, without the line break.
    std::string ResultLine() const;

    // One step of a campaign on its own, for a battle in its formation (a_state is what `state`
    // reports): drags the squad into two tight groups, the ranged fighters behind the others,
    // inside the battlefield's rectangle; the drags made.
    int ArrangeFormation(const nlohmann::json& a_state);

private:
    using json = nlohmann::json;

    // What to do on the map today.
    struct DayPlan
    {
        int sector = -1;     // the sector to tap before the action button
        bool attack = false; // a fight today or a march towards one
        bool march = false;  // a walk to a neighbour (no fight, no rest)
        bool finalFight = false;
        bool idleRest = false; // a rest that can neither heal nor find much
        double odds = 0;       // of the fight aimed at
    };

    // The command channel: one automation line and its reports.
    std::vector<json> Command(const std::string& a_line);
    json State();
    bool IsTappable(const std::string& a_name);
    bool Tap(const std::string& a_name);
    void Frames(int a_count);
    // Taps a_name as soon as it can be tapped; false after a_maxSeconds.
    bool TapWhenReady(const std::string& a_name, double a_maxSeconds);

    // One step of play for the screen the camera shows.
    void OnPopup();
    bool OnEnd();
    void OnMap(const json& a_state);
    void OnBattleView(const json& a_state);
    void OnRest(const json& a_state);
    void OnFormation(const json& a_state);
    void WaitForBattleEnd();
    // Loads the autosave from the menu.
    void Reload();

    DayPlan PlanDay(const json& a_state);
    // Puts the best spare items on the living soldiers; the state after it.
    json Equip(json a_state);
    bool EquipOne(int a_soldier, int a_type, const std::string& a_ident, int a_spriteId);

    // A number from the seed and a running count of the bot's choices.
    uint32_t Vary();
    double Now() const;
    void Fail(const std::string& a_why);

    Engine& m_engine;
    CommandChannel& m_channel;
    uint32_t m_seed;
    uint32_t m_choices = 0;
    Result m_result;
    std::string m_failure;
    bool m_done = false;

    int m_idleRests = 0;   // rests of a healthy squad since the last attack that could not help it
    DayPlan m_lastPlan;    // the plan of the day under way
    int m_lastPlanDay = 0; // ... and that day
    int m_savedDay = 0;    // the day the autosave was last written
    // The last enemy sector's fight: a lost one is undone by loading the day before, and tried
    // again standing differently.
    int m_finalTries = 0;
    bool m_reloadPending = false;
};
