// The clip lists every character is drawn with: fighters ask for "run", "attack", "hurt" and "dead"
// without overriding, so each must outrank "idle", and "dead" must outrank them all.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scene/CharacterParts.h"

namespace
{
// Returns the first clip with that name, or null. The pointer goes into the caller's vector, so it
// is valid only as long as that vector is, and its address can be compared with the elements of a
// loop over it.
const Anim* Find(const std::vector<Anim>& a_clips, const std::string& a_name)
{
    for (const Anim& a : a_clips)
        if (a.m_name == a_name) return &a;
    return nullptr;
}
} // namespace

TEST(CharacterParts, EveryClipOutranksIdleAndDeadOutranksEveryOther)
{
    struct Case
    {
        const char* what;
        const std::vector<Anim>& clips;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {"fighters", CharacterParts::FighterClips(), {"idle", "run", "attack", "hurt", "dead"}},
        {"figures", CharacterParts::FigureClips(), {"idle", "dead"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::set<std::string> names;
        for (const Anim& a : c.clips)
        {
            // The set of names compared below would hide a duplicate, so the result of the insert
            // has to catch it.
            EXPECT_TRUE(names.insert(a.m_name).second) << "one clip per name: " << a.m_name;
            EXPECT_FALSE(a.m_animSpriteId.empty()) << a.m_name;
            EXPECT_GT(a.m_intervall, 0) << a.m_name;
        }
        EXPECT_EQ(names, c.names);
        const Anim* idle = Find(c.clips, "idle");
        const Anim* dead = Find(c.clips, "dead");
        // Stops the test before a missing clip is dereferenced below.
        ASSERT_TRUE(idle && dead);
        for (const Anim& a : c.clips)
        {
            if (&a == idle) continue;
            EXPECT_GT(a.m_priority, idle->m_priority) << a.m_name << " must win over idle";
            // The clip "dead" is not compared with itself; with the check above, "run", "attack"
            // and "hurt" must lie strictly between "idle" and "dead".
            if (&a != dead)
            {
                EXPECT_GT(dead->m_priority, a.m_priority) << "dead must win over " << a.m_name;
            }
        }
    }
}
