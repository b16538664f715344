// One animation clip of a character: a looping list of body sprite numbers.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Anim
{
public:
    Anim(std::string a_name = "", float a_intervall = 0.3f, int a_priority = 1000,
         std::vector<int> a_animSpriteId = {})
        : m_name(std::move(a_name)), m_intervall(a_intervall), m_priority(a_priority),
          m_animSpriteId(std::move(a_animSpriteId))
    {
    }

    std::string m_name;              // "idle", "run", "attack", "hurt", "dead"
    float m_intervall;               // seconds per frame
    int m_priority;                  // a request without override needs a higher one to win
    std::vector<int> m_animSpriteId; // body sprite within the body look's group, per frame
};
