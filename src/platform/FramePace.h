// How the frame loop paces the game, as the game asks for it: game frames per drawn frame (the
// battle speed), and a skip that runs frames without drawing until the game lets go. Only drawing
// changes: every game frame is still 1/60 s, so the outcome is the same at every pace.
#pragma once

struct FramePace
{
    int framesPerDraw = 1;
    bool skipping = false;
};
