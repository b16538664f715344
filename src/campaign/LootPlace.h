// One kind of scavenging place on the rest screen: its picture and the factors it puts on the
// sector's chances. Places are told apart by their picture.
#pragma once

#include <string>
#include <utility>

struct LootPlace
{
    std::string look;           // sprite name of the place's picture
    float lootMultip = 1.0f;    // factor on the sector's loot chance
    float recruitMultip = 1.0f; // factor on the sector's recruit chance

    LootPlace() = default;
    LootPlace(std::string a_look, float a_lootMultip, float a_recruitMultip)
        : look(std::move(a_look)), lootMultip(a_lootMultip), recruitMultip(a_recruitMultip)
    {
    }
};
