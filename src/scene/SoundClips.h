// The named sound clips of the game, as the sound player knows them.
#pragma once

#include <array>

namespace SoundClips
{
inline constexpr std::array<const char*, 1> c_names = {"click"};
} // namespace SoundClips
