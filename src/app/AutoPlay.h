// A bot that plays one whole campaign, from the main menu's new game to the end screen, through
// the automation commands only: it taps, drags and waits as a script does and reads the game
// through the `state` and `names` reports. The item and enemy catalogues are its rule book.
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Engine;
class ScriptRunner;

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
    static constexpr int c_maxDays = 400;

    // a_seed varies the bot's choices between near-equal options, so that every seed plays a
    // campaign of its own (the game reseeds its generator from the day, whatever the first seed).
    AutoPlay(Engine& a_engine, int a_seed);
    ~AutoPlay();

    // Plays until the end screen has been left for the statistics page; false when the bot gave up
    // (GetFailure says why).
    bool Run();
    const Result& GetResult() const { return m_result; }
    const std::string& GetFailure() const { return m_failure; }
    // The result as one JSON line (without the line break).
    std::string ResultLine() const;

private:
    using json = nlohmann::json;

    // The command channel: one automation line, its reports.
    std::vector<json> Command(const std::string& a_line);
    json State();
    std::vector<std::string> Names();
    bool IsTappable(const std::string& a_name);
    bool Tap(const std::string& a_name);
    void Frames(int a_count);
    // Waits (polling every few frames) until a_name can be tapped; false after a_maxSeconds.
    bool WaitForTappable(const std::string& a_name, double a_maxSeconds);
    // Taps a_name as soon as it can be tapped; false after a_maxSeconds.
    bool TapWhenReady(const std::string& a_name, double a_maxSeconds);

    // One step of play for the screen the camera shows.
    void OnPopup();
    void OnIngame(const json& a_state);
    void OnBattleView(const json& a_state);
    void OnRest(const json& a_state);
    void OnFormation(const json& a_state);
    void WaitForBattleEnd();
    // Loads the autosave from the menu.
    void Reload();
    bool OnEnd();

    // Puts the best spare items on the living soldiers; the state after it.
    json Equip(json a_state);
    bool EquipOne(int a_soldier, int a_type, const std::string& a_ident, int a_spriteId);
    // Drags the soldiers so that the ranged fighters stand behind; returns the drags made.
    int ArrangeFormation(const json& a_state);

    // A deterministic number from the seed and a running count of the bot's choices.
    uint32_t Vary();
    double Now() const;
    void Fail(const std::string& a_why);

    Engine& m_engine;
    std::ostringstream m_sink;
    std::unique_ptr<ScriptRunner> m_runner;
    uint32_t m_seed;
    uint32_t m_choices = 0;
    Result m_result;
    std::string m_failure;
    bool m_done = false;
    int m_idleRests = 0; // rests of a healthy squad since the last attack
    int m_formationFailures = 0;
    // The last enemy sector's battle: lost ones are undone by loading the day before.
    bool m_finalAttack = false;
    bool m_reloadPending = false;
    int m_finalTries = 0;
    int m_attackDay = 0;
    int m_savedDay = 0; // the day the autosave was last written
};
