// A named world position an animated box can glide to.
#pragma once

#include <string>
#include <utility>

#include "platform/Math.h"

struct AnimBoxPos
{
    std::string name;
    Vec3 pos{0, 0, 0};

    AnimBoxPos() = default;
    AnimBoxPos(std::string a_name, const Vec3& a_pos) : name(std::move(a_name)), pos(a_pos) {}
};
