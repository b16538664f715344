/*
 * Turns fixed rows into shared SoldierDef records and hands them out. The player and enemy tables
 * are built together by Init, on the first request if nobody called it earlier, and stay until the
 * next Init. Table records are the same objects for each caller, so damage or new equipment
 * written to one is seen by everyone who holds it. Generated recruits and the end boss are new
 * records on each request and do not enter the tables.
 */
#include "data/Soldiers.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "platform/Log.h"
#include "platform/Random.h"

namespace
{
// Player soldiers all share body look 0.
struct SoldierRow
{
    // A plain pointer lets the whole table be constexpr; Init makes the std::string that the
    // record owns.
    const char* name;
    int32_t headId;
    int32_t weaponId;
    int32_t shieldId;
    int32_t helmetId;
};

// Enemies all share head look 0 and body look 1.
struct EnemyRow
{
    const char* name;
    int32_t weaponId;
    int32_t shieldId;
    int32_t helmetId;
};

struct BossRow
{
    const char* name;
    int32_t headId;
    int32_t bodyId;
    int32_t weaponId;
    int32_t shieldId;
    int32_t helmetId;
};

// Filled in by Init for each enemy row, so an enemy cannot have a look of its own without a new
// column.
constexpr int32_t c_enemyHead = 0;
constexpr int32_t c_enemyBody = 1;

// The first three are the starting squad.
// clang-format off
constexpr SoldierRow c_soldierRows[] = {
    // name              head weapon shield helmet
    {"Ironfist",          3,   5,   0,   1},
    {"Woody",            10,  12,   2,  -1},
    {"Bob S. Pants",      8,   2,   3,  -1},
    {"Luce Bree",        10,   3,   2,  -1},
    {"Han Alone",         8,   9,  -1,   3},
    {"Lazy Lurch",        6,   5,   4,  -1},
    {"Dirtbag",           4,   3,  -1,   5},
    {"Maddog",           13,   7,   5,  -1},
    {"Ana Bol",           7,   8,  -1,   7},
    {"T-Rex",             3,   9,   0,  -1},
    {"Bulky Fern",        6,  14,  -1,   0},
    {"I. Jones",         13,  15,   2,   1},
    {"Holly Wood",       15,  12,  -1,   2},
    {"Yo Moma",          12,  13,   6,  -1},
    {"Hoof Hearted",      4,  14,  -1,   4},
    {"Pvt. Parts",       14,  15,  -1,   5},
    {"Major Wood",        3,   5,   3,  -1},
    {"Rick G.",           2,   9,   0,  -1},
    {"Fidel",             6,   1,  -1,  -1},
    {"Bloody",            7,   2,   1,   0},
    {"Perry H.",          1,   3,  -1,   1},
    {"Ben Dover",         4,  12,  -1,   2},
    {"Moss Kettler",      2,   5,   5,  -1},
    {"Nacho",             5,   3,  -1,   0},
    {"Spookie",           9,   7,   2,  -1},
    {"Hugh Jass",         3,   8,  -1,  -1},
    {"Neil Anblomee",     1,   9,   2,  -1},
    {"Oilbeef Hooked",    5,  14,   3,  -1},
    {"Mike Hunt",         7,  12,  -1,   2},
    {"Anita Hanjaab",    14,  13,   2,  -1},
    {"Big Finger",        4,  14,  -1,   3},
    {"Reek",              8,  15,   0,   4},
    {"Officer Drab",      9,   5,   2,  -1},
    {"Z-Bolt",           14,   9,  -1,   5},
    {"Mel Vane",         15,   2,  -1,   2},
    {"Captain Var",       1,   3,   6,   6},
    {"Stoneface",         5,  12,   0,  -1},
    {"R. Gobble",         6,   5,  -1,   1},
    {"D. Dixon",         13,   3,   0,  -1},
    {"Negan",             9,   7,   2,  -1},
    {"Uncle Charly",      6,   8,   0,  -1},
    {"Gordon Blue",       8,   9,   2,   0},
    {"James Bong",       13,  14,   1,   2},
    {"Donnie",            8,  15,   2,  -1},
    {"El Duderino",      11,  12,   2,   3},
    {"Gooby",            14,  13,  -1,  -1},
    {"Jack Swallow",     11,  14,   3,  -1},
    {"Boobert",           5,  15,  -1,  -1},
    {"Shadow",            7,   0,   2,  -1},
    {"Reaper",           12,   1,  -1,   0},
    {"Pebble",           13,   2,   1,  -1},
    {"Tallahassee",       1,   3,  -1,   1},
    {"Dimitri",          12,   4,   0,  -1},
    {"Ivan D.",          10,   5,   4,  -1},
    {"Sitting Duck",     15,   6,   2,  -1},
    {"Germain",           4,   7,  -1,  -1},
    {"Le Pain",           2,   8,  -1,   3},
    {"Raul Rayon",        2,   9,   5,  -1},
    {"White Raven",      10,  10,   0,   0},
    {"Jack the 2nd",      3,  11,  -1,  -1},
    {"Marcus III.",       9,  12,   0,  -1},
    {"Otto Brenn",        4,  13,   0,  -1},
    {"Ethan Hun",         8,  14,  -1,  -1},
    {"Comacho",          11,  15,  -1,  -1},
    {"N. Sure",           8,   0,   2,  -1},
    {"Barnabus",         12,   9,  -1,   4},
    {"Ragnar",           11,   7,  -1,  -1},
    {"L. Croft",         14,   2,   2,  -1},
    {"Maki",              3,   1,  -1,   2},
    {"Ashie",             5,   3,  -1,   1},
    {"Jacky",            14,  14,   3,  -1},
    {"C. Maus",          14,   2,   6,  -1},
};

// Later rows meet the squad in more strongly held sectors.
constexpr EnemyRow c_enemyRows[] = {
    // name       weapon shield helmet
    {"enemy_1",     2,   6,   3},
    {"enemy_2",    11,   2,   0},
    {"enemy_3",     1,   0,  -1},
    {"enemy_4",     4,  -1,   0},
    {"enemy_5",     2,   0,   4},
    {"enemy_6",     1,  -1,   5},
    {"enemy_7",     9,   6,  -1},
    {"enemy_8",     4,  -1,   0},
    {"enemy_9",     2,   5,  -1},
    {"enemy_10",   11,  -1,   1},
    {"enemy_11",    1,   3,   0},
    {"enemy_12",    2,   1,   4},
    {"enemy_13",    0,   2,  -1},
    {"enemy_14",    7,  -1,   0},
    {"enemy_15",    2,   1,   0},
    {"enemy_16",   11,   0,   4},
    {"enemy_17",    0,   0,   2},
    {"enemy_18",    1,   6,   5},
    {"enemy_19",    2,   1,   5},
    {"enemy_20",    8,   0,   4},
    {"enemy_21",    0,   0,   6},
    {"enemy_22",    8,   6,   4},
    {"enemy_23",    7,   0,   6},
};

// Long sword, epic shield, crusader helmet; the only record with body look 2.
constexpr BossRow c_endBoss = {"enemy_endboss", 0, 2, 10, 7, 7};
// clang-format on

static_assert(std::size(c_soldierRows) == Soldiers::c_soldierCount);
// The row count is taken from the list itself, so adding a row needs the constant in the header
// changed too, or the build stops here. GetSoldierDefCount depends on the check above: it returns
// the constant without looking at the table.
static_assert(std::size(c_enemyRows) == Soldiers::c_enemyCount);
} // namespace

// "Bold" stands twice on purpose: it comes up twice as often.
// clang-format off
constexpr std::array<std::string_view, Soldiers::c_namePartCount> Soldiers::m_nameParts = {
    "Alfred", "Ash", "Ari", "Arni", "A.", "Bold", "Beast", "Bea", "Burning", "Bstrd",
    "Bad", "Bold", "Crying", "Carne", "Caine", "Coral", "Carl", "C.", "Cow", "Dumb",
    "Dick", "Donny", "Dr.", "Day", "Don", "Eerie", "Evil", "Erik", "Erin", "Eve",
    "Fist", "Fin", "Faust", "False", "Fish", "Great", "God", "Gus", "Hot", "Harold",
    "Hans", "Hair", "Heist", "I.", "Igor", "Ivan", "Ismael", "Jolly", "Jones", "Johnny",
    "Jack", "Jill", "K.", "Karl", "Kay", "Little", "Lee", "Larry", "Lorne", "Lucky",
    "Mad", "Mo", "Mimi", "Marf", "Not", "Niel", "Nice", "Nope", "Narf", "Noway",
    "Old", "Opra", "Opi", "Olaf", "Ohboy", "Ohgod", "Osiris", "Omar", "Papa", "Peni",
    "Puss", "Pooper", "Pain", "Pill", "Q.", "Quentin", "Qu", "Randy", "Rusty", "Red",
    "Raven", "Rest", "Silly", "Sick", "Super", "Sandy", "Sub", "Saxon", "Tiny", "Tom",
    "Ted", "Tuk", "Taby", "Ugly", "Uku", "Ugur", "Uturn", "US", "V.", "Vlad",
    "Vicky", "Vish", "Van", "Von", "Victor", "W.", "Wenk", "Wide", "Wendy", "Wurst",
    "Win", "Winner", "X.", "Xtreme", "XXX", "Y.", "Yvette", "Yvan", "Ynot", "Z.",
    "Zonk", "Zumba", "Zimmel", "Zed",
};
// clang-format on

// A short initializer would leave empty words at the end.
static_assert(Soldiers::m_nameParts.back() == "Zed");

// Filled and replaced together with m_enemyDefs; BuildIfAbsent relies on that when it tests only
// this one.
std::vector<std::shared_ptr<SoldierDef>> Soldiers::m_soldierDefs;
std::vector<std::shared_ptr<SoldierDef>> Soldiers::m_enemyDefs;

// Makes new records with 100 health, no battles and no kills, so it also undoes what a campaign
// changed in the tables. Records a roster still holds live on through their shared_ptr, but are no
// longer the ones the getters return.
void Soldiers::Init()
{
    // Both lists are completed as locals first. If an allocation throws, the old tables remain
    // whole and still match each other.
    std::vector<std::shared_ptr<SoldierDef>> soldiers;
    soldiers.reserve(std::size(c_soldierRows));
    for (const SoldierRow& row : c_soldierRows)
        soldiers.push_back(std::make_shared<SoldierDef>(row.name, row.headId, c_playerBody, row.weaponId,
                                                        row.shieldId, row.helmetId));

    std::vector<std::shared_ptr<SoldierDef>> enemies;
    enemies.reserve(std::size(c_enemyRows));
    for (const EnemyRow& row : c_enemyRows)
        enemies.push_back(std::make_shared<SoldierDef>(row.name, c_enemyHead, c_enemyBody, row.weaponId,
                                                       row.shieldId, row.helmetId));

    m_soldierDefs = std::move(soldiers);
    m_enemyDefs = std::move(enemies);
}

// Called by the getters that read the tables, before the first access. After Init the player table
// has 72 records, so the test is false from then on and changes in the records are kept.
void Soldiers::BuildIfAbsent()
{
    if (m_soldierDefs.empty()) Init();
}

std::shared_ptr<SoldierDef> Soldiers::GetSoldierDef(int a_index)
{
    BuildIfAbsent();
    // Both bounds are tested on the signed number, before the cast: -1 as size_t would be huge. 71
    // is the last index served, 72 is refused.
    if (a_index < 0 || a_index >= static_cast<int>(m_soldierDefs.size()))
    {
        Log::Warning("Soldiers: no player soldier at index " + std::to_string(a_index));
        return nullptr;
    }
    return m_soldierDefs[static_cast<size_t>(a_index)];
}

int Soldiers::GetSoldierDefCount()
{
    return c_soldierCount;
}

std::shared_ptr<SoldierDef> Soldiers::GetRandomSoldierDef()
{
    BuildIfAbsent();
    // The table size is the upper bound and the result serves as an index, so the bound itself
    // must not come up: 0..71 here.
    const int index = Random::Range(0, static_cast<int>(m_soldierDefs.size()));
    return m_soldierDefs[static_cast<size_t>(index)];
}

// Builds a recruit outside the tables, so it needs no BuildIfAbsent. The name is not compared with
// others; as it is the key within a roster, the caller has to see to a clash.
std::shared_ptr<SoldierDef> Soldiers::CreateRandomSoldierDef()
{
    // One draw per statement: the order of the draws is part of the game's behaviour.
    const int first = Random::Range(0, c_namePartCount);
    // Drawn on its own, so both words can be the same: 133 twice gives "Zed Zed".
    const int second = Random::Range(0, c_namePartCount);
    const int head = Random::Range(0, c_headCount);
    const int weapon = Random::Range(0, 16);
    // Starts at -1, so that "none" is one of the results, unlike the weapon draw, which starts at
    // 0 and leaves no recruit unarmed. Shield 7 stays out of reach and belongs to the end boss.
    const int shield = Random::Range(-1, 7);
    const int helmet = Random::Range(-1, 7);

    // The parts are views, so the record's name has to be put together in a string of its own: 5
    // and 133 give "Bold Zed".
    std::string name(m_nameParts[static_cast<size_t>(first)]);
    name += ' ';
    name += m_nameParts[static_cast<size_t>(second)];
    return std::make_shared<SoldierDef>(std::move(name), head, c_playerBody, weapon, shield, helmet);
}

// Index 30 gives record 22, "enemy_23", and -4 gives record 0. Asking twice for the same index
// returns the same object, not two separate fighters.
std::shared_ptr<SoldierDef> Soldiers::GetEnemyDef(int a_index)
{
    // Must come before the clamp: with an empty table the upper limit would be -1, below the lower
    // one, which std::clamp does not allow.
    BuildIfAbsent();
    // Strong sectors ask past the end of the table and get its strongest enemy.
    const int index = std::clamp(a_index, 0, static_cast<int>(m_enemyDefs.size()) - 1);
    return m_enemyDefs[static_cast<size_t>(index)];
}

// Reads the constant row directly and needs no tables. Each request gives a boss with 100 health,
// whatever happened to earlier ones.
std::shared_ptr<SoldierDef> Soldiers::GetEndBossDef()
{
    return std::make_shared<SoldierDef>(c_endBoss.name, c_endBoss.headId, c_endBoss.bodyId,
                                        c_endBoss.weaponId, c_endBoss.shieldId, c_endBoss.helmetId);
}
