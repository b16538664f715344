// A headless window that counts what it was asked to draw: for tests of the frame loop's pacing.
#pragma once

#include "platform/headless/HeadlessWindow.h"

class CountingWindow : public HeadlessWindow
{
public:
    CountingWindow() : HeadlessWindow(1080, 1920) {}
    void Render(const Scene&) override { ++draws; }
    int draws = 0;
};
