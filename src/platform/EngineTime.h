// Engine clocks, all in seconds.
#pragma once

struct EngineTime
{
    static constexpr float c_fixedDeltaTime = 0.02f; // the fixed step, independent of the frame rate

    double time = 0;               // engine time since start (at the current frame or fixed step)
    float deltaTime = 0;           // this frame's length; c_fixedDeltaTime inside a fixed step
    double timeSinceLevelLoad = 0; // engine time since the scene was built
    double fixedTime = 0;          // engine time of the last fixed step
    long frameCount = 0;
    bool inFixedStep = false;
};
