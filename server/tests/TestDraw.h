// A small deterministic generator for test data (xorshift64): the same data on every run.
#pragma once

#include <cstdint>

class TestDraw
{
public:
    explicit TestDraw(std::uint64_t a_seed) : m_state(a_seed) {}
    int Next(int a_low, int a_high) // inclusive
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return a_low + static_cast<int>(m_state % static_cast<std::uint64_t>(a_high - a_low + 1));
    }

private:
    std::uint64_t m_state;
};
