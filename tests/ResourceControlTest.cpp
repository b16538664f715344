/*
 * Feeds the sprite catalogue with lists of names, or with a folder, and checks which sprite name
 * each lookup gives back, "" standing for no sprite. The first tests hand made-up names to
 * InitFromNames; the later ones set a folder root and let Init or the first lookup load it. The
 * fixture gathers log lines above plain information, so a test can ask for silence or for an exact
 * number of complaints. The catalogue is reached through static calls and keeps what it loaded
 * until InitFromNames or Reset replaces it. The closing test leaves it aside and searches a
 * temporary folder tree through ResourceFolder alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/Items.h"
#include "data/ResourceControl.h"
#include "data/Soldiers.h"
#include "platform/Log.h"
#include "platform/ResourceFolder.h"
#include "support/FreshGame.h"

#include <unistd.h>

namespace
{
// Builds prefix_category_number with the numbers counting from 0: Numbered("heads", 2) gives
// chars_heads_0 and chars_heads_1.
std::vector<std::string> Numbered(const std::string& a_category, int a_count,
                                  const std::string& a_prefix = "chars")
{
    std::vector<std::string> names;
    for (int i = 0; i < a_count; ++i)
        names.push_back(a_prefix + "_" + a_category + "_" + std::to_string(i));
    return names;
}

void Append(std::vector<std::string>& a_to, const std::vector<std::string>& a_more)
{
    a_to.insert(a_to.end(), a_more.begin(), a_more.end());
}

class ResourceControlTest : public ::testing::Test
{
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the log subscription
    // lies wholly within its life.
    FreshGame fresh;
    void SetUp() override
    {
        m_logId = Log::Subscribe(
            [this](LogLevel a_level, const std::string& a_line)
            {
                // Every level but eInfo is kept, so errors count as well, despite the vector's
                // name.
                if (a_level != LogLevel::eInfo) m_warnings.push_back(a_line);
            });
    }
    // The subscribed function holds this fixture's address; left in place, a later log line would
    // write into a destroyed object.
    void TearDown() override { Log::Unsubscribe(m_logId); }

    std::vector<std::string> m_warnings;
    int m_logId = 0;
};
} // namespace

TEST_F(ResourceControlTest, GroupsOfFourHeadsAndEightBodiesAreFoundInAnyLoadOrder)
{
    std::vector<std::string> names = Numbered("heads", 24);
    Append(names, Numbered("bodies", 24));
    // The platform hands the folder over in an order of its own.
    std::reverse(names.begin(), names.end());
    // After the reversal the list runs bodies 23 to 0, then heads 23 to 0. Turning it by 17 makes
    // it start at chars_bodies_6 and puts bodies 23 to 7 at the end, so a sprite's slot can only
    // come from the number in its name, not from its place in the list.
    std::rotate(names.begin(), names.begin() + 17, names.end());
    ResourceControl::InitFromNames(names);

    // 24 heads in groups of four make 6 looks, 24 bodies in groups of eight make 3.
    EXPECT_EQ(ResourceControl::GetHeadCount(), 6);
    EXPECT_EQ(ResourceControl::GetBodyCount(), 3);
    struct Case
    {
        bool head;
        int id, index;
        const char* sprite; // "" = none
    };
    // The slot is id * 4 + index for heads and id * 8 + index for bodies, so head 5/3 and body 2/7
    // both land on 23. The range check is on the slot and not on the id: -1/4 reaches slot 0,
    // while -1/3 gives -1 and so none. The extreme ids guard the arithmetic: INT_MIN * 4 cut to 32
    // bits would be 0 and wrongly answer with the first head.
    const Case cases[] = {
        {true, 5, 3, "chars_heads_23"},   {true, 6, 0, ""},        {true, 0, 0, "chars_heads_0"},
        {true, 0, 5, "chars_heads_5"}, // the index may run into the next look
        {true, -1, 4, "chars_heads_0"},   {true, -1, 3, ""},       {true, 2, 1, "chars_heads_9"},
        {true, INT_MAX, 3, ""},           {true, INT_MIN, 0, ""},  {true, 0, INT_MAX, ""},
        {false, 2, 7, "chars_bodies_23"}, {false, 3, 0, ""},       {false, 1, 0, "chars_bodies_8"},
        {false, 0, 9, "chars_bodies_9"},  {false, INT_MAX, 7, ""}, {false, INT_MIN, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.head ? "head " : "body ") + std::to_string(c.id) + "/" +
                     std::to_string(c.index));
        EXPECT_EQ(c.head ? ResourceControl::GetHead(c.id, c.index) : ResourceControl::GetBody(c.id, c.index),
                  c.sprite);
    }
    EXPECT_TRUE(m_warnings.empty());
}

TEST_F(ResourceControlTest, SingleSpriteCategoriesAnswerOnlyNumbersInsideThem)
{
    std::vector<std::string> names;
    Append(names, Numbered("weapons", 16));
    Append(names, Numbered("helmets", 8));
    Append(names, Numbered("shields", 8));
    Append(names, Numbered("projectiles", 2));
    Append(names, Numbered("props", 12));
    ResourceControl::InitFromNames(names);

    // The getter and the counter are held as function pointers, so one set of checks runs over all
    // five categories.
    struct Category
    {
        const char* name;
        std::string (*get)(int);
        int (*count)();
        int expectedCount;
    };
    const Category categories[] = {
        {"weapons", ResourceControl::GetWeapon, ResourceControl::GetWeaponCount, 16},
        {"helmets", ResourceControl::GetHelmet, ResourceControl::GetHelmetCount, 8},
        {"shields", ResourceControl::GetShield, ResourceControl::GetShieldCount, 8},
        {"projectiles", ResourceControl::GetProjectile, ResourceControl::GetProjectileCount, 2},
        {"props", ResourceControl::GetProp, ResourceControl::GetPropCount, 12},
    };
    for (const Category& c : categories)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.count(), c.expectedCount);
        EXPECT_EQ(c.get(0), std::string("chars_") + c.name + "_0");
        // The highest valid number is the count less one; the count itself is already outside, as
        // checked below.
        EXPECT_EQ(c.get(c.expectedCount - 1),
                  std::string("chars_") + c.name + "_" + std::to_string(c.expectedCount - 1));
        EXPECT_EQ(c.get(-1), ""); // nothing worn
        EXPECT_EQ(c.get(c.expectedCount), "");
        EXPECT_EQ(c.get(INT_MAX), "");
        EXPECT_EQ(c.get(INT_MIN), "");
    }
    // No heads or bodies in this set: every look is none.
    EXPECT_EQ(ResourceControl::GetHeadCount(), 0);
    EXPECT_EQ(ResourceControl::GetHead(0, 0), "");
    EXPECT_EQ(ResourceControl::GetBody(0, 0), "");
}

TEST_F(ResourceControlTest, OtherCategoriesAreIgnoredWithoutCountingOrComplaint)
{
    std::vector<std::string> names = Numbered("weapons", 2);
    // The second field has to be the category letter for letter: other case, a missing or an added
    // letter, or the empty field made by a double underscore all fail. Several of these names
    // carry the number 2, which would fill the third weapon slot if they were let in.
    Append(names, {"chars_hats_0", "chars_Weapons_2", "chars_weapon_2", "weapons", "chars", "",
                   "chars_weaponsx_2", "chars__weapons_2", "ui_hpbar_0"});
    ResourceControl::InitFromNames(names);

    EXPECT_EQ(ResourceControl::GetWeaponCount(), 2);
    EXPECT_EQ(ResourceControl::GetWeapon(1), "chars_weapons_1");
    EXPECT_EQ(ResourceControl::GetWeapon(2), "");
    EXPECT_EQ(ResourceControl::GetHeadCount(), 0);
    EXPECT_TRUE(m_warnings.empty());
}

// Four good heads and one more name of the category: the name counts towards the length (5), and
// either takes its slot or is skipped with one log line, leaving the slot empty.
TEST_F(ResourceControlTest, MalformedNamesAreSkippedWithALogLine)
{
    struct Case
    {
        const char* name;
        bool skipped;
    };
    // With the fifth name counted, the valid numbers are 0 to 4, and the whole third field has to
    // be a number. A leading zero does no harm: 04 is slot 4, and the lookup gives the name back
    // as it was spelt. A name without any number still belongs to the category and is counted.
    const Case cases[] = {
        {"chars_heads", true},
        {"chars_heads_", true},
        {"chars_heads_x", true},
        {"chars_heads_1.5", true},
        {"chars_heads_4x", true},
        {"chars_heads_-1", true},
        {"chars_heads_5", true}, // beyond the count of five
        {"chars_heads_99999999999999999999999", true},
        {"other_heads_2", true},  // the number of chars_heads_2 again
        {"chars_heads_4", false}, // the last slot of five
        {"chars_heads_04", false},
        {"chars_heads_4_left", false}, // fields after the third do not matter
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One fixture serves all the rows, so lines left by an earlier row would spoil the count
        // of one below.
        m_warnings.clear();
        std::vector<std::string> names = Numbered("heads", 4);
        names.push_back(c.name);
        ResourceControl::InitFromNames(names);

        // Five names divided by four leave one whole look. The fifth slot is still reachable, as
        // look 1 with index 0, since 1 * 4 + 0 = 4.
        EXPECT_EQ(ResourceControl::GetHeadCount(), 1);
        // The good heads must survive the odd name; for other_heads_2 this means that the name
        // which came first keeps slot 2.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ResourceControl::GetHead(0, i), "chars_heads_" + std::to_string(i));
        if (c.skipped)
        {
            EXPECT_EQ(ResourceControl::GetHead(1, 0), "");
            // An assertion rather than an expectation, because the next line reads the first
            // element.
            ASSERT_EQ(m_warnings.size(), 1u);
            EXPECT_NE(m_warnings[0].find(c.name), std::string::npos) << m_warnings[0];
        }
        else
        {
            EXPECT_EQ(ResourceControl::GetHead(1, 0), c.name);
            EXPECT_TRUE(m_warnings.empty());
        }
    }
}

TEST_F(ResourceControlTest, FolderIsLoadedOnceOnTheFirstLookup)
{
    // With no such folder, the first lookup builds an empty catalogue and logs it. The second
    // lookup finds the catalogue built and does not try again, which is why one warning is
    // expected and not two.
    ResourceFolder::SetRoot("/nonexistent/skirmora-assets");
    EXPECT_EQ(ResourceControl::GetWeapon(0), "");
    EXPECT_EQ(ResourceControl::GetHeadCount(), 0);
    EXPECT_EQ(m_warnings.size(), 1u); // the missing folder, once

    // A later root is not looked at: the catalogue has been built.
    ResourceFolder::SetRoot(SKIRMORA_GENERATED_ASSETS);
    EXPECT_EQ(ResourceControl::GetWeapon(0), "");

    // Dropping the built catalogue makes the next lookup load again, this time from the root set
    // above.
    ResourceControl::Reset();
    EXPECT_EQ(ResourceControl::GetWeapon(0), "chars_weapons_0");
}

// The generated art has to cover everything the game can ask for.
TEST_F(ResourceControlTest, GeneratedSetHoldsEverySpriteTheGameUses)
{
    ResourceFolder::SetRoot(SKIRMORA_GENERATED_ASSETS);
    ResourceControl::Init();
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(m_warnings.empty()) << m_warnings.front();

    EXPECT_EQ(ResourceControl::GetHeadCount(), 16); // recruits draw their head from 0..15
    EXPECT_EQ(ResourceControl::GetBodyCount(), 3);
    EXPECT_EQ(ResourceControl::GetWeaponCount(), 16);
    EXPECT_EQ(ResourceControl::GetShieldCount(), 8);
    EXPECT_EQ(ResourceControl::GetHelmetCount(), 8);
    EXPECT_EQ(ResourceControl::GetProjectileCount(), 2);
    // Only a lower bound, so props can be added to the art without touching this test; the loop
    // further down covers however many there are.
    EXPECT_GE(ResourceControl::GetPropCount(), 8);

    // Walks each slot once, up to 15 * 4 + 3 = 63 for the heads. The counts alone would not show a
    // gap in the numbering; a missing sprite shows here as "".
    for (int look = 0; look < ResourceControl::GetHeadCount(); ++look)
        for (int face = 0; face < ResourceControl::c_headSpritesPerSheet; ++face)
            EXPECT_EQ(ResourceControl::GetHead(look, face), "chars_heads_" + std::to_string(look * 4 + face));
    for (int look = 0; look < ResourceControl::GetBodyCount(); ++look)
        for (int pose = 0; pose < ResourceControl::c_bodySpritesPerSheet; ++pose)
            EXPECT_EQ(ResourceControl::GetBody(look, pose),
                      "chars_bodies_" + std::to_string(look * 8 + pose));
    for (int i = 0; i < ResourceControl::GetPropCount(); ++i)
        EXPECT_EQ(ResourceControl::GetProp(i), "chars_props_" + std::to_string(i));

    Items::Init();
    for (const std::shared_ptr<ItemDef>& item : Items::GetAll())
    {
        SCOPED_TRACE(item->ident);
        // Whatever is neither a weapon nor a shield is looked up among the helmets, so a new item
        // type with art of its own needs a branch here.
        const std::string sprite = item->type == eWeapon   ? ResourceControl::GetWeapon(item->spriteId)
                                   : item->type == eShield ? ResourceControl::GetShield(item->spriteId)
                                                           : ResourceControl::GetHelmet(item->spriteId);
        EXPECT_FALSE(sprite.empty());
        // A negative number means that the item has no projectile sprite.
        if (item->projectileSpriteId >= 0)
        {
            EXPECT_FALSE(ResourceControl::GetProjectile(item->projectileSpriteId).empty());
        }
    }

    Soldiers::Init();
    // Recruitable soldiers, enemies and the end boss go into one list so that the same checks
    // cover all of them.
    std::vector<std::shared_ptr<SoldierDef>> defs;
    for (int i = 0; i < Soldiers::GetSoldierDefCount(); ++i)
        defs.push_back(Soldiers::GetSoldierDef(i));
    for (int i = 0; i < Soldiers::c_enemyCount; ++i)
        defs.push_back(Soldiers::GetEnemyDef(i));
    defs.push_back(Soldiers::GetEndBossDef());
    for (const std::shared_ptr<SoldierDef>& def : defs)
    {
        SCOPED_TRACE(def->m_name);
        // Head and body are required of everyone, with all four faces and all eight poses, whereas
        // the gear below may be absent, marked by a negative id.
        for (int face = 0; face < ResourceControl::c_headSpritesPerSheet; ++face)
            EXPECT_FALSE(ResourceControl::GetHead(def->m_headId, face).empty());
        for (int pose = 0; pose < ResourceControl::c_bodySpritesPerSheet; ++pose)
            EXPECT_FALSE(ResourceControl::GetBody(def->m_bodyId, pose).empty());
        if (def->m_weaponId >= 0)
        {
            EXPECT_FALSE(ResourceControl::GetWeapon(def->m_weaponId).empty());
        }
        if (def->m_shieldId >= 0)
        {
            EXPECT_FALSE(ResourceControl::GetShield(def->m_shieldId).empty());
        }
        if (def->m_helmetId >= 0)
        {
            EXPECT_FALSE(ResourceControl::GetHelmet(def->m_helmetId).empty());
        }
    }
}

// The renderers find their art by name in any sub-folder; a name found twice keeps the same file on
// every file system and says which one it passed over.
TEST_F(ResourceControlTest, SpritesAreFoundByNameInAnyFolderAndARepeatedNameKeepsTheFirstPath)
{
    namespace fs = std::filesystem;
    // The process id keeps test programs running side by side out of each other's folder; the
    // removal that follows clears what an earlier run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("skirmora-find-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The b copy is written before the a copy, so keeping a/twice.png shows that the path decides
    // and not the order of creation. The last name has .PNG only in its middle and must not pass
    // for a picture.
    for (const char* file :
         {"b/twice.png", "a/twice.png", "a/deep/once.png", "notes.txt", "c/picture.PNG.txt"})
    {
        fs::create_directories((dir / file).parent_path());
        std::ofstream(dir / file) << "x";
    }
    // The map goes from the file name without its extension to the path below dir; the second
    // argument is the name that opens the log line.
    const std::map<std::string, std::string> found = ResourceFolder::FindSprites(dir.string(), "Tester");
    EXPECT_EQ(found,
              (std::map<std::string, std::string>{{"once", "a/deep/once.png"}, {"twice", "a/twice.png"}}));
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_EQ(m_warnings[0], "Tester: b/twice.png repeats the sprite name twice");

    // A folder that is missing, or no folder at all, gives an empty map and not an error.
    EXPECT_TRUE(ResourceFolder::FindSprites((dir / "missing").string(), "Tester").empty());
    EXPECT_TRUE(ResourceFolder::FindSprites("", "Tester").empty());
    fs::remove_all(dir);
}
