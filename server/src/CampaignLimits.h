// What a won campaign can look like. The new map sets the floor: every enemy sector costs at least
// the day of its attack, and every enemy fighter on the map has to fall before the last sector is
// taken. The ceilings are far beyond any real campaign; they only keep forged numbers out.
// A test checks the floor against the game's own map table.
#pragma once

class CampaignLimits
{
public:
    static constexpr int c_minDays = 44;   // enemy sectors on a new map
    static constexpr int c_minKills = 307; // enemy fighters on a new map
    static constexpr int c_maxDays = 10000;
    static constexpr int c_maxKills = 100000;
    static constexpr int c_maxDeaths = 10000;

    static constexpr int c_minBalance = c_minKills - c_maxDeaths;
    static constexpr int c_maxBalance = c_maxKills;
};
