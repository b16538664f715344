/*
 * Produces random draws from four shared 32-bit words, or from a queue of scripted values while
 * that has any. Both Range overloads ask TakeScripted first and reach NextUInt only when the queue
 * is empty; InsideUnitSphere draws through Range. NextUInt itself ignores the script. InitState
 * and SetState replace the words and drop the queue.
 */
#include "platform/Random.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

uint32_t Random::s_state[4] = {0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u};
std::deque<double> Random::s_script;

namespace
{
[[noreturn]] void ScriptMistake(const char* a_what, double a_value)
{
    std::fprintf(stderr, "Random: scripted value %g does not fit %s\n", a_value, a_what);
    std::abort();
}
} // namespace

void Random::InitState(int a_seed)
{
    // Xorshift128 state filled by the classic 1812433253 multiplier sequence.
    uint32_t s = static_cast<uint32_t>(a_seed);
    for (uint32_t i = 0; i < 4; ++i)
    {
        s_state[i] = s;
        s = 1812433253u * (s ^ (s >> 30)) + i + 1;
    }
    if ((s_state[0] | s_state[1] | s_state[2] | s_state[3]) == 0) s_state[0] = 1;
    s_script.clear();
}

Random::State Random::GetState()
{
    return {s_state[0], s_state[1], s_state[2], s_state[3]};
}

void Random::SetState(const State& a_state)
{
    if ((a_state[0] | a_state[1] | a_state[2] | a_state[3]) == 0)
    {
        // Seed 0 fills the words with 0, 1, 1812433255 and a fourth, so the generator moves;
        // InitState also clears the script.
        InitState(0);
        return;
    }
    for (size_t i = 0; i < 4; ++i)
        s_state[i] = a_state[i];
    s_script.clear();
}

uint32_t Random::NextUInt()
{
    uint32_t t = s_state[0];
    const uint32_t s = s_state[3];
    s_state[0] = s_state[1];
    s_state[1] = s_state[2];
    s_state[2] = s;
    t ^= t << 11;
    t ^= t >> 8;
    s_state[3] = t ^ s ^ (s >> 19);
    return s_state[3];
}

bool Random::TakeScripted(double& a_out)
{
    if (s_script.empty()) return false;
    a_out = s_script.front();
    s_script.pop_front();
    return true;
}

int Random::Range(int a_min, int a_max)
{
    double scripted;
    if (TakeScripted(scripted))
    {
        const int v = static_cast<int>(scripted);
        // The cast drops a fraction, so 2.5 becomes 2 and fails the first test. Range(0, 3)
        // accepts 0, 1 and 2; an empty range accepts only a_min, yet still uses up a scripted
        // value.
        if (v != scripted || (a_max > a_min && (v < a_min || v >= a_max)) || (a_max <= a_min && v != a_min))
            ScriptMistake("an integer range", scripted);
        return v;
    }
    if (a_max <= a_min) return a_min;
    // Subtracted in 64 bits because the span can exceed int. For Range(-2, 3) the span is 5, and a
    // draw of 12 gives -2 + 2 = 0.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(a_max) - a_min);
    return static_cast<int>(static_cast<int64_t>(a_min) + NextUInt() % span);
}

float Random::Range(float a_min, float a_max)
{
    double scripted;
    if (TakeScripted(scripted))
    {
        // The generator path also works with the bounds reversed, so the check puts them in order.
        const float lo = a_min < a_max ? a_min : a_max, hi = a_min < a_max ? a_max : a_min;
        const float v = static_cast<float>(scripted);
        if (v < lo || v > hi) ScriptMistake("a float range", scripted);
        return v;
    }
    // 23 random bits onto [0, 1], both ends reachable.
    const float t = static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
    return a_min + (a_max - a_min) * t;
}

Vec3 Random::InsideUnitSphere()
{
    // Bypasses the rejection loop, which could use up more than three scripted values. If fewer
    // than three are left, the generator supplies the rest.
    if (!s_script.empty())
    {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float z = Range(-1.0f, 1.0f);
        return {x, y, z};
    }
    // Rejection from the cube: exact, deterministic, on average under two tries.
    for (;;)
    {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float z = Range(-1.0f, 1.0f);
        if (x * x + y * y + z * z <= 1.0f) return {x, y, z};
    }
}

void Random::Script(std::initializer_list<double> a_values)
{
    s_script.insert(s_script.end(), a_values.begin(), a_values.end());
}

void Random::ClearScript()
{
    s_script.clear();
}

size_t Random::ScriptLeft()
{
    return s_script.size();
}
