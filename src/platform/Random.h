// The game's one seedable generator. The same seed gives the same sequence on every compiler and
// platform (own integer arithmetic, no standard distributions). Tests can script exact draws.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>

#include "platform/Math.h"

class Random
{
public:
    // Restarts the sequence from a seed.
    static void InitState(int a_seed);
    // Integer in [a_min, a_max); a_min when the range is empty.
    static int Range(int a_min, int a_max);
    // Float in [a_min, a_max], both ends inclusive.
    static float Range(float a_min, float a_max);
    // A point inside the unit sphere (length at most 1).
    static Vec3 InsideUnitSphere();

    // Scripted draws for tests: each later draw takes the next value instead of the generator
    // (an integer range takes one value, a float range one, the sphere three). Values outside the
    // asked range are a test's mistake and abort. Seeding clears the script.
    static void Script(std::initializer_list<double> a_values);
    static void ClearScript();
    static size_t ScriptLeft();

    // Raw 32-bit output of the generator (for hashing and state checks).
    static uint32_t NextUInt();

    // The whole generator state: a run record starts from it, a replay restores it.
    using State = std::array<uint32_t, 4>;
    static State GetState();
    // Restores a state from GetState (an all-zero one would stick, so it becomes the seed-0 state).
    static void SetState(const State& a_state);

private:
    static bool TakeScripted(double& a_out);

    static uint32_t s_state[4];
    static std::deque<double> s_script;
};
