// A replay's controls, the same in the window and on the page: space pauses, the keys 1 to 4 pick
// 1x, 2x, 4x and 8x, and the end of the run pauses for good. The window's title says which.
#pragma once

class Engine;
class FrameLoop;
class RunReplay;

class ReplayControls
{
public:
    // Before each display frame: the keys pressed since the last one.
    void Apply(Engine& a_engine, FrameLoop& a_loop, const RunReplay& a_replay);

private:
    bool m_ended = false;
    int m_shownSpeed = 0;
    int m_shownState = -1;
};
