/*
 * Turns a campaign into the text of a save slot and back, refusing in both directions what
 * Validate rejects. Write has WriteContent validate the data and lay out the six fields, then
 * appends '[' and the digest; Read splits at '[', compares the digest and only then lets
 * ReadContent parse and validate. Values are known by position alone, so WriteContent and
 * ReadContent must change together. No state is kept between calls, and a rejection comes back as
 * an empty optional or false.
 */
#include "persistence/SaveGameCodec.h"

#include <iterator>
#include <limits>
#include <set>
#include <utility>

#include "platform/DateTime.h"
#include "platform/Md5.h"
#include "platform/Utf8.h"

namespace
{
constexpr int32_t c_intMax = std::numeric_limits<int32_t>::max();

// The eight numbers of a soldier after the name, in stored order, with the values a roster can hold.
struct SoldierValue
{
    int32_t SavedSoldier::*member;
    int32_t min;
    int32_t max;
    const char* name;
};
// WriteContent, ReadContent and Validate all walk this table, so its row order is the stored order
// and moving a row would misread existing saves. A minimum of -1 stands for an empty equipment
// slot. A missing row would still compile, but leave a null member pointer at the end.
constexpr SoldierValue c_soldierValues[SaveGameCodec::c_soldierValueCount - 1] = {
    {&SavedSoldier::m_headId, 0, SaveGameCodec::c_headCount - 1, "head"},
    {&SavedSoldier::m_bodyId, SaveGameCodec::c_playerBody, SaveGameCodec::c_playerBody, "body"},
    {&SavedSoldier::m_weaponId, -1, SaveGameCodec::c_itemsPerKind[0] - 1, "weapon"},
    {&SavedSoldier::m_shieldId, -1, SaveGameCodec::c_itemsPerKind[1] - 1, "shield"},
    {&SavedSoldier::m_helmetId, -1, SaveGameCodec::c_itemsPerKind[2] - 1, "helmet"},
    {&SavedSoldier::m_hp, 0, 100, "hp"},
    {&SavedSoldier::m_battles, 0, c_intMax, "battles"},
    {&SavedSoldier::m_kills, 0, c_intMax, "kills"},
};

// Returns false so that a check can report and leave in one statement; a null a_reason just drops
// the text.
bool Fail(std::string* a_reason, std::string a_text)
{
    if (a_reason) *a_reason = std::move(a_text);
    return false;
}

// The description may hold '}' (it is no list); a name may hold none of the three.
bool BreaksDescription(const std::string& a_text)
{
    // The braces build a string of these two characters; parentheses would select the
    // count-and-character constructor instead.
    return a_text.find_first_of(std::string{SaveGameCodec::c_delimiter, SaveGameCodec::c_hashDelimiter}) !=
           std::string::npos;
}

bool BreaksName(const std::string& a_text)
{
    return a_text.find_first_of(std::string{SaveGameCodec::c_delimiter, SaveGameCodec::c_listDelimiter,
                                            SaveGameCodec::c_hashDelimiter}) != std::string::npos;
}

void AppendValue(std::string& a_out, const std::string& a_value)
{
    a_out += a_value;
    a_out += SaveGameCodec::c_listDelimiter;
}

void AppendValue(std::string& a_out, int32_t a_value)
{
    AppendValue(a_out, std::to_string(a_value));
}

// A list field: whole records of a_width values, each ended by '}', so the split leaves one empty
// piece after the last value ("" alone for an empty list). None when the pieces do not add up.
std::optional<std::vector<std::string>> SplitList(const std::string& a_field, int a_width, const char* a_what,
                                                  std::string* a_reason)
{
    std::vector<std::string> pieces = Utf8::Split(a_field, SaveGameCodec::c_listDelimiter);
    const long long count = static_cast<long long>(pieces.size());
    // "5}7}" splits into "5", "7" and "", while "5}7" ends in "7" and is turned away here, so a
    // list cut off inside a value is noticed.
    if (!pieces.back().empty())
    {
        Fail(a_reason, std::string(a_what) + ": last value not closed");
        return std::nullopt;
    }
    // The empty last piece is not a value, hence the minus one. With a width of 9, 18 values make
    // two soldiers and 19 are refused. An empty list has 0 values and passes, so callers that need
    // entries must check for them.
    if ((count - 1) % a_width != 0)
    {
        Fail(a_reason, std::string(a_what) + ": " + std::to_string(count - 1) + " values");
        return std::nullopt;
    }
    pieces.pop_back();
    return pieces;
}

bool ReadNumber(const std::string& a_text, int32_t& a_value, const char* a_what, std::string* a_reason)
{
    if (SaveGameCodec::ParseInt(a_text, a_value)) return true;
    return Fail(a_reason, std::string(a_what) + ": not a number");
}
} // namespace

// Works digit by digit, so blanks, a '+' or trailing text fail. Leading zeros are accepted: "007"
// gives 7. a_value is written only on success.
bool SaveGameCodec::ParseInt(const std::string& a_text, int32_t& a_value)
{
    size_t pos = 0;
    const bool negative = !a_text.empty() && a_text[0] == '-';
    if (negative) pos = 1;
    if (pos == a_text.size()) return false;
    // One past the largest magnitude allowed, so the loop can stop before it overflows.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    long long value = 0;
    for (; pos < a_text.size(); ++pos)
    {
        const char c = a_text[pos];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Testing after every digit keeps value at or below limit before the next multiplication,
        // so the 64-bit sum cannot overflow however long the text is. "2147483648" fails here,
        // while "-2147483648" just fits its larger limit.
        if (value > limit) return false;
    }
    a_value = static_cast<int32_t>(negative ? -value : value);
    return true;
}

// The figures in this text are for display: ReadContent keeps the description as one string and
// takes the day from its own field.
std::string SaveGameCodec::Describe(const std::string& a_prefix, const DateTime& a_time, int a_day,
                                    int a_alive, int a_cleared, int a_passable)
{
    return a_prefix + DateTime::Format(a_time) + "  -  Day " + std::to_string(a_day) + ", " +
           std::to_string(a_alive) + " Soldiers, " + std::to_string(a_cleared) + "/" +
           std::to_string(a_passable) + " Sectors";
}

// Write and Read must be given the same a_checkPrefix; a save written under another prefix fails
// the comparison in Read.
std::string SaveGameCodec::CheckValue(const std::string& a_checkPrefix, const std::string& a_content)
{
    // The same digest as WebRequest::DoMagic; called directly so the codec needs no online code.
    return Md5::Hex(a_checkPrefix + a_content);
}

// Stops at the first broken rule, so a_reason names just that one. The order matters: the day is
// checked before laterDays is derived from it, and the map size before the player's sector is used
// as an index.
bool SaveGameCodec::Validate(const SaveGameData& a_data, std::string* a_reason)
{
    if (BreaksDescription(a_data.m_description)) return Fail(a_reason, "description holds a delimiter");
    if (a_data.m_day < 1 || a_data.m_day > c_maxDay) return Fail(a_reason, "day out of range");
    // Days after the first: each holds at most one battle, one recruit or one found item.
    const long long laterDays = a_data.m_day - 1;
    if (static_cast<int>(a_data.m_sectors.size()) != c_sectorCount)
        return Fail(a_reason, "map is not 64 sectors");
    if (a_data.m_playerSector < 0 || a_data.m_playerSector >= c_sectorCount)
        return Fail(a_reason, "player sector out of range");
    if (!a_data.m_sectors[static_cast<size_t>(a_data.m_playerSector)].m_passable)
        return Fail(a_reason, "player sector impassable");
    // The game only makes forces and percentages in these ranges; anything else would overflow later sums.
    for (const SavedSector& s : a_data.m_sectors)
        if (s.m_enemyForce < 0 || s.m_enemyForce > c_maxEnemyForce || s.m_lootChance < 0 || s.m_lootChance > 100 ||
            s.m_recruitChance < 0 || s.m_recruitChance > 100)
            return Fail(a_reason, "sector value out of range");
    const long long soldierCount = static_cast<long long>(a_data.m_soldiers.size());
    if (soldierCount < 1) return Fail(a_reason, "no soldiers");
    // On day 5 there are 4 later days, so at most 3 + 4 = 7 soldiers, counting the fallen, who
    // stay in the roster.
    if (soldierCount > c_startSoldiers + laterDays)
        return Fail(a_reason,
                    std::to_string(soldierCount) + " soldiers on day " + std::to_string(a_data.m_day));
    long long alive = 0, items = 0;
    for (const SavedSoldier& s : a_data.m_soldiers)
    {
        if (BreaksName(s.m_name)) return Fail(a_reason, "soldier name holds a delimiter");
        for (const SoldierValue& v : c_soldierValues)
            if (s.*v.member < v.min || s.*v.member > v.max)
                return Fail(a_reason, std::string("soldier ") + v.name + " out of range");
        if (s.m_battles > laterDays) return Fail(a_reason, "soldier battles beyond the days played");
        // Two battles allow up to 2 * 21 = 42 kills. The product is widened first because a battle
        // count near the day limit times 21 would not fit 32 bits.
        if (s.m_kills > static_cast<long long>(s.m_battles) * c_maxEnemyForce)
            return Fail(a_reason, "soldier kills beyond the enemies met");
        alive += s.m_hp > 0 ? 1 : 0;
        // Equipped pieces count towards the same total as the spare items below; -1 is an empty
        // slot and adds nothing.
        for (int32_t slot : {s.m_weaponId, s.m_shieldId, s.m_helmetId})
            items += slot >= 0 ? 1 : 0;
    }
    if (alive < 1) return Fail(a_reason, "no living soldier");
    // Only the living count against this limit, so a long campaign may hold more than 24 roster
    // entries.
    if (alive > c_maxAliveSoldiers) return Fail(a_reason, std::to_string(alive) + " living soldiers");
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const SavedItem& item : a_data.m_items)
    {
        // The kind has to be known good before the next check uses it as an index into
        // c_itemsPerKind.
        if (item.m_type < 0 || item.m_type >= static_cast<int32_t>(std::size(c_itemsPerKind)))
            return Fail(a_reason, "unknown item kind");
        if (item.m_spriteId < 0 || item.m_spriteId >= c_itemsPerKind[item.m_type])
            return Fail(a_reason, "unknown item");
        if (item.m_amount < 1) return Fail(a_reason, "item amount below 1");
        // One entry per kind and sprite, with m_amount holding the copies. This also caps the list
        // at 16 + 8 + 8 = 32 entries, so the 64-bit item sum cannot overflow.
        if (!seen.insert({item.m_type, item.m_spriteId}).second) return Fail(a_reason, "item listed twice");
        items += item.m_amount;
    }
    // Items come with the soldiers and one at most from every rest; none is ever lost.
    if (items > c_itemsPerSoldier * soldierCount + laterDays)
        return Fail(a_reason, std::to_string(items) + " items for " + std::to_string(soldierCount) +
                                  " soldiers on day " + std::to_string(a_data.m_day));
    return true;
}

std::optional<std::string> SaveGameCodec::WriteContent(const SaveGameData& a_data)
{
    // Validating first keeps '{' and '[' out of the description and all three delimiters out of
    // the names, which is what lets the reader split the text without any escaping.
    if (!Validate(a_data)) return std::nullopt;
    std::string content = a_data.m_description;
    content += c_delimiter;
    content += std::to_string(a_data.m_playerSector);
    content += c_delimiter;
    content += std::to_string(a_data.m_day);
    content += c_delimiter;
    for (const SavedSoldier& s : a_data.m_soldiers)
    {
        AppendValue(content, s.m_name);
        for (const SoldierValue& v : c_soldierValues)
            AppendValue(content, s.*v.member);
    }
    content += c_delimiter;
    for (const SavedSector& s : a_data.m_sectors)
    {
        AppendValue(content, s.m_enemyForce);
        AppendValue(content, s.m_lootChance);
        AppendValue(content, s.m_passable ? 1 : 0);
        AppendValue(content, s.m_recruitChance);
    }
    // Written even when no spare items follow: the content then ends in '{', which still gives the
    // reader its empty sixth field.
    content += c_delimiter;
    for (const SavedItem& item : a_data.m_items)
    {
        AppendValue(content, item.m_type);
        AppendValue(content, item.m_spriteId);
        AppendValue(content, item.m_amount);
    }
    return content;
}

std::optional<std::string> SaveGameCodec::Write(const SaveGameData& a_data, const std::string& a_checkPrefix)
{
    std::optional<std::string> content = WriteContent(a_data);
    if (!content) return std::nullopt;
    const std::string check = CheckValue(a_checkPrefix, *content);
    // Without a digest nothing is written, since Read would reject such a save.
    if (check.empty()) return std::nullopt;
    return *content + c_hashDelimiter + check;
}

std::optional<SaveGameData> SaveGameCodec::Read(const std::string& a_stored, const std::string& a_checkPrefix,
                                                std::string* a_reason)
{
    if (a_stored.empty())
    {
        Fail(a_reason, "empty");
        return std::nullopt;
    }
    const std::vector<std::string> parts = Utf8::Split(a_stored, c_hashDelimiter);
    // Valid content holds no '[', so a whole save splits into exactly two parts. A text without
    // any '[' gives one part and is reported as 0 check values.
    if (parts.size() != 2)
    {
        Fail(a_reason, "expected one check value, found " + std::to_string(parts.size() - 1));
        return std::nullopt;
    }
    // An unavailable digest is "", which must not pass for an empty check value.
    const std::string check = CheckValue(a_checkPrefix, parts[0]);
    // An exact text comparison: the same digest in upper-case letters would not match.
    if (check.empty() || check != parts[1])
    {
        Fail(a_reason, "check value mismatch");
        return std::nullopt;
    }
    return ReadContent(parts[0], a_reason);
}

std::optional<SaveGameData> SaveGameCodec::ReadContent(const std::string& a_content, std::string* a_reason)
{
    const std::vector<std::string> fields = Utf8::Split(a_content, c_delimiter);
    // Fields past the sixth are not read; the check value has vouched for them.
    if (static_cast<int>(fields.size()) < c_fieldCount)
    {
        Fail(a_reason, "only " + std::to_string(fields.size()) + " fields");
        return std::nullopt;
    }

    // Filled step by step and returned only at the very end, so a failure halfway never hands out
    // a partly read campaign.
    SaveGameData data;
    data.m_description = fields[0];
    if (!ReadNumber(fields[1], data.m_playerSector, "player sector", a_reason)) return std::nullopt;
    if (!ReadNumber(fields[2], data.m_day, "day", a_reason)) return std::nullopt;

    const auto soldiers = SplitList(fields[3], c_soldierValueCount, "soldiers", a_reason);
    if (!soldiers) return std::nullopt;
    // Each record is a name followed by eight numbers: the second soldier has its name at piece 9
    // and its numbers at 10 to 17. SplitList has ensured whole records, so these indexes stay
    // inside the list.
    for (size_t k = 0; k < soldiers->size(); k += c_soldierValueCount)
    {
        SavedSoldier s;
        s.m_name = (*soldiers)[k];
        for (size_t v = 0; v < std::size(c_soldierValues); ++v)
            if (!ReadNumber((*soldiers)[k + 1 + v], s.*c_soldierValues[v].member, "soldier", a_reason))
                return std::nullopt;
        data.m_soldiers.push_back(std::move(s));
    }

    const auto sectors = SplitList(fields[4], c_sectorValueCount, "map", a_reason);
    if (!sectors) return std::nullopt;
    // SplitList accepts any number of whole records, so 63 sectors with 252 values would pass it;
    // the map needs 64 * 4 = 256.
    if (static_cast<int>(sectors->size()) != c_sectorCount * c_sectorValueCount)
    {
        Fail(a_reason, "map: " + std::to_string(sectors->size()) + " values");
        return std::nullopt;
    }
    for (size_t k = 0; k < sectors->size(); k += c_sectorValueCount)
    {
        SavedSector s;
        int32_t passable = 0;
        if (!ReadNumber((*sectors)[k], s.m_enemyForce, "map", a_reason) ||
            !ReadNumber((*sectors)[k + 1], s.m_lootChance, "map", a_reason) ||
            !ReadNumber((*sectors)[k + 2], passable, "map", a_reason) ||
            !ReadNumber((*sectors)[k + 3], s.m_recruitChance, "map", a_reason))
            return std::nullopt;
        // WriteContent stores 1 or 0 here; any other number reads as impassable.
        s.m_passable = passable == 1;
        data.m_sectors.push_back(s);
    }

    // An empty list is fine here: the loop does not run and the campaign has no spare items.
    const auto items = SplitList(fields[5], c_itemValueCount, "spare items", a_reason);
    if (!items) return std::nullopt;
    for (size_t k = 0; k < items->size(); k += c_itemValueCount)
    {
        SavedItem item;
        if (!ReadNumber((*items)[k], item.m_type, "item", a_reason) ||
            !ReadNumber((*items)[k + 1], item.m_spriteId, "item", a_reason) ||
            !ReadNumber((*items)[k + 2], item.m_amount, "item", a_reason))
            return std::nullopt;
        data.m_items.push_back(item);
    }

    // Parsing has only shown that the numbers are 32-bit integers; ranges and totals are judged
    // here. An empty soldier list, for one, gets this far and fails as "no soldiers".
    if (!Validate(data, a_reason)) return std::nullopt;
    return data;
}

std::string SaveGameCodec::ReadDescription(const std::string& a_stored)
{
    // Without a '{', find returns npos and substr takes the whole text; an empty value gives "".
    return a_stored.substr(0, a_stored.find(c_delimiter));
}
