// The one loop core of the window and the browser: each display frame it runs as many fixed game
// frames as the real clock asks for, times the pace the game and a replay's controls set, then draws
// once. A display faster than 60 Hz draws every frame and repeats the last game frame; a stall is
// caught up for a few frames at most and beyond that counts as a pause.
#pragma once

class Engine;

class FrameLoop
{
public:
    static constexpr int c_maxCatchUp = 4;           // game frames a stall may still make up
    static constexpr int c_maxSkipFrames = 60 * 600; // a skip draws again after ten game minutes at most

    explicit FrameLoop(Engine& a_engine) : m_engine(a_engine) {}

    // One display frame at real time a_now (seconds, any origin). False once the game has ended.
    bool Tick(double a_now);

    // A replay's controls: game speed (1, 2, 4, 8) and pause.
    void SetSpeed(int a_speed) { m_speed = a_speed > 0 ? a_speed : 1; }
    int GetSpeed() const { return m_speed; }
    void SetPaused(bool a_paused) { m_paused = a_paused; }
    bool IsPaused() const { return m_paused; }
    // The clock starts afresh: the time since the last Tick (away in the background) is no game time.
    void Resync() { m_last = -1; }
    // Game frames the last Tick ran.
    int GetLastSteps() const { return m_lastSteps; }

private:
    Engine& m_engine;
    double m_last = -1;
    double m_owed = 0; // real seconds not yet run as game frames
    int m_speed = 1;
    bool m_paused = false;
    int m_lastSteps = 0;
};
