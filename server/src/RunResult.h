// One finished campaign as the game reports it, and the order of the highscore list.
#pragma once

class RunResult
{
public:
    RunResult() = default;
    RunResult(int a_days, int a_kills, int a_deaths) : m_days(a_days), m_kills(a_kills), m_deaths(a_deaths) {}

    int m_days = 0;
    int m_kills = 0;
    int m_deaths = 0;

    int GetBalance() const { return m_kills - m_deaths; }
    // Fewer days first; on equal days the greater balance. Equal days and balance rank together.
    bool IsBetterThan(const RunResult& a_other) const
    {
        if (m_days != a_other.m_days) return m_days < a_other.m_days;
        return GetBalance() > a_other.GetBalance();
    }
};
