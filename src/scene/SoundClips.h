// The named sound clips of the game, as the sound player knows them: every name some component
// plays. Numbered families are written out so the table reads as the list the sound tool renders.
#pragma once

#include <array>

namespace SoundClips
{
inline constexpr std::array<const char*, 45> c_names = {
    "click",      "drums",      "march",      "win",       "lose",       "die",        "battle_0",
    "battle_1",   "battle_2",   "battle_3",   "battle_4",  "battle_5",   "battle_6",   "battle_7",
    "battle_8",   "battle_9",   "battle_10",  "battle_11", "battle_12",  "battle_13",  "battle_14",
    "battle_15",  "battle_16",  "battle_17",  "battle_18", "battle_19",  "battle_20",  "battle_21",
    "battle_22",  "arrow_0",    "arrow_1",    "dice",      "boing",      "boing2",     "fail",
    "hello",      "success",    "shot",       "clap",      "firework_0", "firework_1", "firework_2",
    "firework_3", "firework_4", "firework_5",
};
} // namespace SoundClips
