/*
 * Pins down the text form of a saved campaign from both ends: sample data is written, compared
 * with a hand-built string, read back, then bent one rule at a time. The text has its fields
 * parted by '{', the values inside the later fields closed by '}', and a '[' before the MD5 of
 * prefix plus content. MakeData() supplies a valid save, ContentWith() cuts its written form into
 * fields and swaps some, and Stored() adds a matching check value, so a refusal comes from the
 * content alone. The tests share no changing state and may run in any order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/Items.h"
#include "persistence/SaveGameCodec.h"
#include "platform/DateTime.h"
#include "platform/Md5.h"

namespace
{
// Hashed in front of the content but not stored with it, so reader and writer must be given the
// same one.
const std::string c_prefix = "Abc";

// A small campaign: a fallen soldier, negative slot values, two spare items, sector 9 passable.
SaveGameData MakeData()
{
    SaveGameData data;
    data.m_description = "AUTO SAVE - 01.02.2030, 03:04  -  Day 12, 1 Soldiers, 0/1 Sectors";
    data.m_playerSector = 9;
    data.m_day = 12;
    // After the name come head, body, weapon, shield, helmet, hp, battles and kills; -1 means
    // nothing worn in that slot. The first soldier wears three items and the second one, and the
    // item limits tested further down count on that total of 4.
    data.m_soldiers = {{"Ironfist", 3, 0, 5, 0, 1, 100, 4, 11}, {"Zed Zed", 15, 0, 15, -1, -1, 0, 2, 0}};
    data.m_sectors.resize(SaveGameCodec::c_sectorCount);
    // The order is enemy force, loot chance, passable, recruit chance. The player stands on sector
    // 9, so it has to be passable or the whole save is refused.
    data.m_sectors[9] = {0, 33, true, 47};
    data.m_sectors[10] = {SaveGameCodec::c_maxEnemyForce, 12, true,
                          100}; // the highest values a sector may hold
    // Kind, id, amount: four shields of id 2 and one weapon of id 15, which makes 5 spare items.
    data.m_items = {{1, 2, 4}, {0, 15, 1}};
    return data;
}

std::string Stored(const std::string& a_content)
{
    // The hash covers the prefix and the content but not the '['. Content built by hand must get
    // its check value here, or Read() would refuse it before its rules matter.
    return a_content + "[" + Md5::Hex(c_prefix + a_content);
}

// The content of MakeData() with some of its six fields replaced.
std::string ContentWith(const std::map<int, std::string>& a_fields)
{
    // The result is dereferenced without a check, so MakeData() has to stay a save the writer
    // accepts.
    const std::string content = *SaveGameCodec::WriteContent(MakeData());
    std::vector<std::string> fields;
    size_t start = 0;
    // Cuts at each '{'. The fields come out as 0 description, 1 player sector, 2 day, 3 soldiers,
    // 4 sectors, 5 spare items.
    for (size_t pos; (pos = content.find('{', start)) != std::string::npos; start = pos + 1)
        fields.push_back(content.substr(start, pos - start));
    // The last field has no '{' after it, so the loop leaves it over; it is added even when empty.
    fields.push_back(content.substr(start));
    // The index is not range-checked and must name one of the fields cut above, 0 to 5.
    for (const auto& [index, value] : a_fields)
        fields[static_cast<size_t>(index)] = value;
    // Braces go between fields and not after the last, so an empty field 5 gives content ending in
    // '{'. A replacement that holds a '{' itself adds a field, which the seven-field case uses.
    std::string joined = fields[0];
    for (size_t i = 1; i < fields.size(); ++i)
        joined += "{" + fields[i];
    return joined;
}

// Swaps a single field. Rules that tie two fields together, such as the player's sector being
// passable, need ContentWith() with both replaced.
std::string ContentWithField(int a_field, const std::string& a_value)
{
    return ContentWith({{a_field, a_value}});
}

// A map field with only sector 9 passable, and a_values in place of sector a_sector.
std::string MapWith(int a_sector = -1, const std::string& a_values = "")
{
    std::string map;
    // The replacement is looked at before the default for sector 9, so MapWith(9, ...) can change
    // the player's own sector. The default -1 matches no index. Four values for each of 64 sectors
    // make 256.
    for (int i = 0; i < SaveGameCodec::c_sectorCount; ++i)
        map += i == a_sector ? a_values : i == 9 ? "0}33}1}47}" : "0}0}0}0}";
    return map;
}

std::string SoldierText(const std::string& a_values)
{
    // Closes the name only; the caller supplies the eight values with their closing braces. Two
    // results can be joined to make a field of two soldiers.
    return "Ironfist}" + a_values;
}
} // namespace

TEST(SaveGameCodecTest, ParseIntTakesWholeDecimalInt32Only)
{
    struct Case
    {
        const char* text;
        bool ok;
        // Compared only for texts that parse; the rows that fail carry a 0 as filler.
        int32_t value;
    };
    // The limits are tried on both sides: 2147483647 passes and 2147483648 fails, likewise at the
    // negative end. Leading zeros and "-0" are taken, while a plus sign, blanks, hex and trailing
    // characters are not. The lowest value is spelled as a subtraction because 2147483648 does not
    // fit an int literal.
    const Case cases[] = {
        {"0", true, 0},
        {"-1", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"007", true, 7},
        {"-0", true, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1x", false, 0},
        {"0x10", false, 0},
        {"1.0", false, 0},
        {"--1", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const Case& c : cases)
    {
        // A start value that no row expects, so the second check shows that a failed parse leaves
        // the caller's variable as it was.
        int32_t value = 12345;
        EXPECT_EQ(SaveGameCodec::ParseInt(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : 12345) << '"' << c.text << '"';
    }
}

TEST(SaveGameCodecTest, DescriptionHasFixedDateAndCountsLayout)
{
    // Single-digit day, month, hour and minute show the padding to two digits; the 41 seconds must
    // not appear in the text.
    const DateTime time{2026, 3, 5, 9, 7, 41};
    EXPECT_EQ(SaveGameCodec::Describe("AUTO SAVE - ", time, 7, 3, 2, 44),
              "AUTO SAVE - 05.03.2026, 09:07  -  Day 7, 3 Soldiers, 2/44 Sectors");
    // The counts are printed as given, with no padding or clamping: -1 of 0 sectors comes out as
    // "-1/0". The prefix may be empty.
    EXPECT_EQ(SaveGameCodec::Describe("", DateTime{1999, 12, 31, 23, 59, 0}, 120, 0, -1, 0),
              "31.12.1999, 23:59  -  Day 120, 0 Soldiers, -1/0 Sectors");
}

TEST(SaveGameCodecTest, WritesDocumentedLayoutAndReadsItBack)
{
    const SaveGameData data = MakeData();
    const std::optional<std::string> stored = SaveGameCodec::Write(data, c_prefix);
    ASSERT_TRUE(stored.has_value());

    // Built by hand instead of read from the codec, so that a mistake made alike in writer and
    // reader still shows up. Sector 10 differs in all four values, which would expose two of them
    // being swapped.
    std::string map;
    for (int i = 0; i < SaveGameCodec::c_sectorCount; ++i)
        map += i == 9 ? "0}33}1}47}" : i == 10 ? "21}12}1}100}" : "0}0}0}0}";
    // Each soldier and item value is closed by '}', the last one too, whereas the player sector
    // and the day stand bare between two '{'.
    const std::string content = data.m_description +
                                "{9{12{Ironfist}3}0}5}0}1}100}4}11}Zed Zed}15}0}15}-1}-1}0}2}0}{" + map +
                                "{1}2}4}0}15}1}";
    EXPECT_EQ(*stored, content + "[" + Md5::Hex(c_prefix + content));

    const std::optional<SaveGameData> back = SaveGameCodec::Read(*stored, c_prefix);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->m_description, data.m_description);
    EXPECT_EQ(back->m_playerSector, 9);
    EXPECT_EQ(back->m_day, 12);
    ASSERT_EQ(back->m_soldiers.size(), 2u);
    // A blank inside a name has to survive, since only the brackets part values.
    EXPECT_EQ(back->m_soldiers[1].m_name, "Zed Zed");
    EXPECT_EQ(back->m_soldiers[1].m_hp, 0);
    EXPECT_EQ(back->m_soldiers[1].m_shieldId, -1);
    EXPECT_EQ(back->m_soldiers[0].m_kills, 11);
    // The literal 64 fixes the size of the map independently of the constant, and the assertion
    // guards the indexing below.
    ASSERT_EQ(back->m_sectors.size(), 64u);
    EXPECT_EQ(back->m_sectors[10].m_lootChance, 12);
    EXPECT_EQ(back->m_sectors[10].m_recruitChance, 100);
    EXPECT_EQ(back->m_sectors[10].m_enemyForce, 21);
    EXPECT_TRUE(back->m_sectors[10].m_passable);
    EXPECT_FALSE(back->m_sectors[11].m_passable);
    ASSERT_EQ(back->m_items.size(), 2u);
    EXPECT_EQ(back->m_items[0].m_type, 1);
    EXPECT_EQ(back->m_items[0].m_spriteId, 2);
    EXPECT_EQ(back->m_items[0].m_amount, 4);
}

TEST(SaveGameCodecTest, NoSpareItemsLeavesEmptyLastFieldThatReadsAsEmptyList)
{
    SaveGameData data = MakeData();
    data.m_items.clear();
    const std::optional<std::string> content = SaveGameCodec::WriteContent(data);
    ASSERT_TRUE(content.has_value());
    ASSERT_FALSE(content->empty());
    // The brace before the item field is written even with nothing after it; without it the
    // content would have five fields, which the reader refuses.
    EXPECT_EQ(content->back(), '{');
    const std::optional<SaveGameData> back = SaveGameCodec::ReadContent(*content);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->m_items.empty());
    EXPECT_EQ(back->m_soldiers.size(), 2u);
}

TEST(SaveGameCodecTest, CheckValueMustBeTheOnlyOneAndMatchExactly)
{
    const std::string content = *SaveGameCodec::WriteContent(MakeData());
    const std::string check = Md5::Hex(c_prefix + content);
    std::string upper = check;
    // Uppercases the hex letters by hand, leaving the digits alone.
    for (char& c : upper)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    // A hash made of digits alone would be unchanged by the loop, and the "case matters" row would
    // then hold a correct check value.
    ASSERT_NE(upper, check);

    // The same content with its proper check value is accepted, so the refusals below are due to
    // the changed ending.
    EXPECT_TRUE(SaveGameCodec::Read(content + "[" + check, c_prefix).has_value());
    const std::string rejected[] = {
        "",
        content,                                   // no check value
        content + "[" + check + "[",               // two '['
        content + "[[" + check,                    // two '['
        content + "[" + upper,                     // case matters
        content + "[" + check.substr(1),           // cut short
        content + "[" + Md5::Hex("Xyz" + content), // another prefix
        content + "[" + Md5::Hex(content),         // no prefix
        content + "[",                             // empty check value
    };
    // On failure the last 40 characters are shown, since the rows differ mostly at the end;
    // shorter texts are shown whole.
    for (const std::string& s : rejected)
        EXPECT_FALSE(SaveGameCodec::Read(s, c_prefix).has_value())
            << s.substr(s.size() > 40 ? s.size() - 40 : 0);
}

// Each rule at its edge: the last good value is read, the first bad one is not.
TEST(SaveGameCodecTest, ContentRulesHoldAtTheirEdges)
{
    // The unchanged map, from which rows cut characters: dropping two removes "0}" and leaves 255
    // values, dropping one removes just the closing brace.
    const std::string map = MapWith();
    struct Case
    {
        const char* what;
        std::string content;
        bool ok;
    };
    // Some rows change several fields because the rules depend on each other. For sector 63, that
    // sector must also become passable. For day 1, battles and kills drop to 0 and the spare items
    // go: one soldier wearing 3 items already fills the allowance of 3 * 1 + 0 finds. Rows for ids
    // try the highest accepted and the next one, such as weapon 15 and 16 or shield 7 and 8.
    const std::vector<Case> cases = {
        {"as written", ContentWithField(1, "9"), true},
        {"sector 63", ContentWith({{1, "63"}, {4, MapWith(63, "5}0}1}0}")}}), true},
        {"sector -1", ContentWithField(1, "-1"), false},
        {"sector 64", ContentWithField(1, "64"), false},
        {"impassable sector", ContentWithField(1, "8"), false},
        {"day 1", ContentWith({{2, "1"}, {3, SoldierText("3}0}5}0}1}100}0}0}")}, {5, ""}}), true},
        {"day 0", ContentWithField(2, "0"), false},
        {"day -1", ContentWithField(2, "-1"), false},
        {"day at the cap", ContentWithField(2, std::to_string(SaveGameCodec::c_maxDay)), true},
        {"day past the cap", ContentWithField(2, std::to_string(SaveGameCodec::c_maxDay + 1)), false},
        {"day not a number", ContentWithField(2, "12a"), false},
        {"day empty", ContentWithField(2, ""), false},
        {"no soldiers", ContentWithField(3, ""), false},
        {"soldier without closing brace", ContentWithField(3, SoldierText("3}0}5}0}1}100}4}11")), false},
        {"eight soldier values", ContentWithField(3, SoldierText("3}0}5}0}1}100}4}")), false},
        {"ten soldier values", ContentWithField(3, SoldierText("3}0}5}0}1}100}4}11}1}")), false},
        {"head 0 and 15",
         ContentWithField(3, SoldierText("0}0}5}0}1}100}4}11}") + SoldierText("15}0}5}0}1}100}4}11}")), true},
        {"head -1", ContentWithField(3, SoldierText("-1}0}5}0}1}100}4}11}")), false},
        {"head 16", ContentWithField(3, SoldierText("16}0}5}0}1}100}4}11}")), false},
        {"body 0", ContentWithField(3, SoldierText("3}0}5}0}1}100}4}11}")), true},
        // The squad wears the player body only; the enemies' and the boss's are not for it.
        {"body 1", ContentWithField(3, SoldierText("3}1}5}0}1}100}4}11}")), false},
        {"body 2", ContentWithField(3, SoldierText("3}2}5}0}1}100}4}11}")), false},
        {"weapon -1 and 15",
         ContentWithField(3, SoldierText("3}0}-1}0}1}100}4}11}") + SoldierText("3}0}15}0}1}100}4}11}")),
         true},
        {"weapon -2", ContentWithField(3, SoldierText("3}0}-2}0}1}100}4}11}")), false},
        {"weapon 16", ContentWithField(3, SoldierText("3}0}16}0}1}100}4}11}")), false},
        {"shield and helmet 7", ContentWithField(3, SoldierText("3}0}5}7}7}100}4}11}")), true},
        {"shield 8", ContentWithField(3, SoldierText("3}0}5}8}1}100}4}11}")), false},
        {"helmet 8", ContentWithField(3, SoldierText("3}0}5}0}8}100}4}11}")), false},
        {"helmet -2", ContentWithField(3, SoldierText("3}0}5}0}-2}100}4}11}")), false},
        {"hp 101", ContentWithField(3, SoldierText("3}0}5}0}1}101}4}11}")), false},
        {"hp -1", ContentWithField(3, SoldierText("3}0}5}0}1}-1}4}11}")), false},
        {"battles -1", ContentWithField(3, SoldierText("3}0}5}0}1}100}-1}11}")), false},
        {"kills -1", ContentWithField(3, SoldierText("3}0}5}0}1}100}4}-1}")), false},
        {"kills overflow", ContentWithField(3, SoldierText("3}0}5}0}1}100}4}2147483648}")), false},
        {"empty name", ContentWithField(3, "}3}0}5}0}1}100}4}11}"), true},
        {"255 map values", ContentWithField(4, map.substr(0, map.size() - 2)), false},
        {"257 map values", ContentWithField(4, map + "0}"), false},
        {"map without closing brace", ContentWithField(4, map.substr(0, map.size() - 1)), false},
        {"passable 2 is impassable", ContentWithField(4, MapWith(9, "0}33}2}47}")), false},
        {"force 21", ContentWithField(4, MapWith(9, "21}33}1}47}")), true},
        {"force 22", ContentWithField(4, MapWith(9, "22}33}1}47}")), false},
        {"force -1", ContentWithField(4, MapWith(9, "-1}33}1}47}")), false},
        {"loot 100", ContentWithField(4, MapWith(9, "0}100}1}47}")), true},
        {"loot 101", ContentWithField(4, MapWith(9, "0}101}1}47}")), false},
        {"recruit -1", ContentWithField(4, MapWith(9, "0}33}1}-1}")), false},
        {"recruit 2147483647", ContentWithField(4, MapWith(9, "0}33}1}2147483647}")), false},
        {"no items", ContentWithField(5, ""), true},
        {"last ids of each kind", ContentWithField(5, "0}15}1}1}7}1}2}7}1}"), true},
        {"weapon 16", ContentWithField(5, "0}16}1}"), false},
        {"shield 8", ContentWithField(5, "1}8}1}"), false},
        {"helmet -1", ContentWithField(5, "2}-1}1}"), false},
        {"kind 3", ContentWithField(5, "3}0}1}"), false},
        {"amount 0", ContentWithField(5, "0}1}0}"), false},
        {"amount -2", ContentWithField(5, "0}1}-2}"), false},
        {"repeated item", ContentWithField(5, "0}1}1}2}1}1}0}1}3}"), false},
        {"two item values", ContentWithField(5, "0}1}"), false},
        {"items without closing brace", ContentWithField(5, "0}1}1"), false},
        {"five fields", "x{9{12{" + SoldierText("3}0}5}0}1}100}4}11}") + "{" + map, false},
        // Fields past the sixth are covered by the check value and not read.
        {"seven fields", ContentWithField(5, "0}1}1}") + "{anything", true},
    };
    for (const Case& c : cases)
    {
        // The bare content and the same content under a correct check value must get the same
        // verdict: a matching hash does not excuse a broken rule.
        EXPECT_EQ(SaveGameCodec::ReadContent(c.content).has_value(), c.ok) << c.what;
        EXPECT_EQ(SaveGameCodec::Read(Stored(c.content), c_prefix).has_value(), c.ok) << c.what;
    }
}

// What play cannot reach is refused, right past each limit of the game's rules; the reason says which.
TEST(SaveGameCodecTest, SavesBeyondWhatPlayReachesAreRefused)
{
    // a_count soldiers, the first a_alive of them living, each with a weapon only.
    const auto squad = [](int a_count, int a_alive)
    {
        std::vector<SavedSoldier> soldiers;
        // The living come first and the fallen last. Names differ by number, and zero battles and
        // kills keep those two limits out of the way.
        for (int i = 0; i < a_count; ++i)
            soldiers.push_back({"S" + std::to_string(i), 1, 0, 2, -1, -1, i < a_alive ? 50 : 0, 0, 0});
        return soldiers;
    };
    struct Case
    {
        const char* what;
        // Applied to a fresh MakeData(), so whatever a row leaves alone keeps its day 12, two
        // soldiers and 5 spare items.
        std::function<void(SaveGameData&)> change;
        const char* reason; // "" when the save is good
    };
    // The squad may hold two more soldiers than the day number, fallen included: 14 on day 12, 3
    // on day 1. The rows about 25 soldiers move to day 30, where that limit is 32, so that the
    // separate limit of 24 living decides. Battles stay below the day number, hence 11 on day 12.
    // Kills are capped at 21 a battle: 4 battles allow 84, and 85 is refused.
    const std::vector<Case> cases = {
        {"24 living on day 30", [&](SaveGameData& d) { d.m_day = 30, d.m_soldiers = squad(24, 24); }, ""},
        {"25 living on day 30", [&](SaveGameData& d) { d.m_day = 30, d.m_soldiers = squad(25, 25); },
         "25 living soldiers"},
        {"25 soldiers, 24 living, on day 30",
         [&](SaveGameData& d) { d.m_day = 30, d.m_soldiers = squad(25, 24); }, ""},
        {"14 soldiers on day 12", [&](SaveGameData& d) { d.m_soldiers = squad(14, 1); }, ""},
        {"15 soldiers on day 12", [&](SaveGameData& d) { d.m_soldiers = squad(15, 1); },
         "15 soldiers on day 12"},
        {"20000 soldiers", [&](SaveGameData& d) { d.m_day = 100, d.m_soldiers = squad(20000, 20); },
         "20000 soldiers on day 100"},
        {"3 soldiers on day 1",
         [&](SaveGameData& d) { d.m_day = 1, d.m_soldiers = squad(3, 3), d.m_items.clear(); }, ""},
        {"4 soldiers on day 1",
         [&](SaveGameData& d) { d.m_day = 1, d.m_soldiers = squad(4, 4), d.m_items.clear(); },
         "4 soldiers on day 1"},
        {"nobody living", [&](SaveGameData& d) { d.m_soldiers = squad(3, 0); }, "no living soldier"},
        {"11 battles on day 12", [](SaveGameData& d) { d.m_soldiers[0].m_battles = 11; }, ""},
        {"12 battles on day 12", [](SaveGameData& d) { d.m_soldiers[0].m_battles = 12; },
         "soldier battles beyond the days played"},
        {"a full sector killed every battle",
         [](SaveGameData& d) { d.m_soldiers[0].m_kills = 4 * SaveGameCodec::c_maxEnemyForce; }, ""},
        {"one kill more than met",
         [](SaveGameData& d) { d.m_soldiers[0].m_kills = 4 * SaveGameCodec::c_maxEnemyForce + 1; },
         "soldier kills beyond the enemies met"},
        // Two soldiers wear 4 items; 3 each and one find for every day after the first allow 17.
        {"17 items for 2 soldiers on day 12",
         [](SaveGameData& d) {
             // 12 + 1 spare and 4 worn make 17, exactly the allowance of 2 * 3 + 11.
             d.m_items = {{1, 2, 12}, {0, 15, 1}};
         },
         ""},
        {"18 items for 2 soldiers on day 12",
         [](SaveGameData& d) {
             // One shield more gives 18.
             d.m_items = {{1, 2, 13}, {0, 15, 1}};
         },
         "18 items for 2 soldiers on day 12"},
        {"amounts that would overflow",
         [](SaveGameData& d) {
             // Twice 2147483647 plus the 4 worn is 4294967298. A 32-bit sum would wrap round to 2
             // and pass, so the total must be counted in a wider type.
             d.m_items = {{1, 2, 2147483647}, {0, 15, 2147483647}};
         },
         "4294967298 items for 2 soldiers on day 12"},
    };
    for (const Case& c : cases)
    {
        SaveGameData data = MakeData();
        c.change(data);
        std::string reason;
        EXPECT_EQ(SaveGameCodec::Validate(data, &reason), *c.reason == '\0') << c.what << ": " << reason;
        // A good save has to leave the reason empty, and a bad one must name the limit that was
        // broken, word for word.
        EXPECT_EQ(reason, c.reason) << c.what;
        // The writer applies the same limits, so a save that Validate() refuses never becomes
        // text.
        EXPECT_EQ(SaveGameCodec::Write(data, c_prefix).has_value(), *c.reason == '\0') << c.what;
    }
}

TEST(SaveGameCodecTest, WriteRefusesWhatCouldNotBeReadBack)
{
    // A name may hold none of the three marks, because each would shift where the reader splits.
    // The remaining rows break rules the reader also enforces, so writing them would produce a
    // save that cannot be loaded.
    const std::vector<std::pair<const char*, std::function<void(SaveGameData&)>>> cases = {
        {"name with '}'", [](SaveGameData& d) { d.m_soldiers[0].m_name = "Iron}fist"; }},
        {"name with '{'", [](SaveGameData& d) { d.m_soldiers[0].m_name = "Iron{fist"; }},
        {"name with '['", [](SaveGameData& d) { d.m_soldiers[0].m_name = "Iron[fist"; }},
        {"description with '{'", [](SaveGameData& d) { d.m_description = "a{b"; }},
        {"description with '['", [](SaveGameData& d) { d.m_description = "a[b"; }},
        {"63 sectors", [](SaveGameData& d) { d.m_sectors.pop_back(); }},
        {"no soldiers", [](SaveGameData& d) { d.m_soldiers.clear(); }},
        {"hp 101", [](SaveGameData& d) { d.m_soldiers[1].m_hp = 101; }},
        {"impassable sector", [](SaveGameData& d) { d.m_sectors[9].m_passable = false; }},
        {"repeated item",
         [](SaveGameData& d) {
             // Same kind and id as the first entry of MakeData(), with another amount. The total
             // would be 10 of the 17 allowed, so it is the repetition that is refused.
             d.m_items.push_back({1, 2, 1});
         }},
    };
    for (const auto& [what, change] : cases)
    {
        SaveGameData data = MakeData();
        change(data);
        EXPECT_FALSE(SaveGameCodec::Write(data, c_prefix).has_value()) << what;
    }
    // A '}' is allowed in the description, unlike in a name, because that field ends at the first
    // '{' and is not split into values.
    SaveGameData closing = MakeData();
    closing.m_description = "odd } but harmless";
    EXPECT_TRUE(SaveGameCodec::Read(*SaveGameCodec::Write(closing, c_prefix), c_prefix).has_value());
}

TEST(SaveGameCodecTest, DescriptionIsEverythingBeforeFirstBrace)
{
    EXPECT_EQ(SaveGameCodec::ReadDescription(""), "");
    EXPECT_EQ(SaveGameCodec::ReadDescription("no brace at all"), "no brace at all");
    // The text needs no check value and need not be a complete save for its description to be
    // read.
    EXPECT_EQ(SaveGameCodec::ReadDescription("Day 3{56{3{"), "Day 3");
    EXPECT_EQ(SaveGameCodec::ReadDescription("{56"), "");
}

// The reader's item numbering has to match the catalogue it hands records from.
TEST(SaveGameCodecTest, ItemRangesMatchTheCatalogue)
{
    // The order has to follow the kind numbers used in saves: 0 weapon, 1 shield, 2 helmet. The
    // same number indexes the codec's counts.
    const eItemType kinds[] = {eWeapon, eShield, eHelmet};
    for (int k = 0; k < 3; ++k)
    {
        const int count = SaveGameCodec::c_itemsPerKind[k];
        // Ids run from 0 without gaps, so each id the reader lets through has a record behind it.
        for (int id = 0; id < count; ++id)
            EXPECT_NE(Items::GetItemDef(kinds[k], id), nullptr) << k << "/" << id;
        // The first id past the count must be unknown. This catches a catalogue that has grown
        // while the codec's count has not, which would make saves with the new item unreadable.
        EXPECT_EQ(Items::GetItemDef(kinds[k], count), nullptr) << k;
    }
}
