// Feeds arbitrary bytes to the save-game reader, as a stored value and as bare content, and checks
// that whatever it accepts is written back and read again to the same data.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "persistence/SaveGameCodec.h"

namespace
{
// Any three characters do: the fuzzer only needs the reader and writer to agree.
const std::string c_prefix = "Skm";

[[noreturn]] void Fail(const char* a_what)
{
    std::fprintf(stderr, "SaveGameFuzz: %s\n", a_what);
    std::abort();
}

bool Same(const SaveGameData& a_left, const SaveGameData& a_right)
{
    if (a_left.m_description != a_right.m_description || a_left.m_playerSector != a_right.m_playerSector ||
        a_left.m_day != a_right.m_day || a_left.m_soldiers.size() != a_right.m_soldiers.size() ||
        a_left.m_sectors.size() != a_right.m_sectors.size() ||
        a_left.m_items.size() != a_right.m_items.size())
        return false;
    for (size_t i = 0; i < a_left.m_soldiers.size(); ++i)
    {
        const SavedSoldier& l = a_left.m_soldiers[i];
        const SavedSoldier& r = a_right.m_soldiers[i];
        if (l.m_name != r.m_name || l.m_headId != r.m_headId || l.m_bodyId != r.m_bodyId ||
            l.m_weaponId != r.m_weaponId || l.m_shieldId != r.m_shieldId || l.m_helmetId != r.m_helmetId ||
            l.m_hp != r.m_hp || l.m_battles != r.m_battles || l.m_kills != r.m_kills)
            return false;
    }
    for (size_t i = 0; i < a_left.m_sectors.size(); ++i)
    {
        const SavedSector& l = a_left.m_sectors[i];
        const SavedSector& r = a_right.m_sectors[i];
        if (l.m_enemyForce != r.m_enemyForce || l.m_lootChance != r.m_lootChance ||
            l.m_passable != r.m_passable || l.m_recruitChance != r.m_recruitChance)
            return false;
    }
    for (size_t i = 0; i < a_left.m_items.size(); ++i)
    {
        const SavedItem& l = a_left.m_items[i];
        const SavedItem& r = a_right.m_items[i];
        if (l.m_type != r.m_type || l.m_spriteId != r.m_spriteId || l.m_amount != r.m_amount) return false;
    }
    return true;
}

// Accepted data must be valid, writable, and read back unchanged.
void CheckRoundTrip(const SaveGameData& a_data)
{
    if (!SaveGameCodec::Validate(a_data)) Fail("accepted data does not validate");
    const std::optional<std::string> stored = SaveGameCodec::Write(a_data, c_prefix);
    if (!stored) Fail("accepted data cannot be written");
    const std::optional<SaveGameData> back = SaveGameCodec::Read(*stored, c_prefix);
    if (!back) Fail("written data is rejected");
    if (!Same(a_data, *back)) Fail("written data reads back different");
    if (SaveGameCodec::ReadDescription(*stored) != a_data.m_description) Fail("description differs");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_bytes, size_t a_size)
{
    const std::string input(reinterpret_cast<const char*>(a_bytes), a_size);
    (void)SaveGameCodec::ReadDescription(input);

    // As a stored value: random bytes almost never pass the check, seeds from the corpus do.
    if (const std::optional<SaveGameData> stored = SaveGameCodec::Read(input, c_prefix))
        CheckRoundTrip(*stored);

    // As content: the parser proper, without the check value in the way.
    const std::optional<SaveGameData> content = SaveGameCodec::ReadContent(input);
    if (content) CheckRoundTrip(*content);

    // The same content behind its own check value must be judged alike. A '[' inside would make a
    // third piece, which the stored form rejects even where the content reader ignores it.
    if (input.find(SaveGameCodec::c_hashDelimiter) == std::string::npos)
    {
        const std::string withCheck =
            input + SaveGameCodec::c_hashDelimiter + SaveGameCodec::CheckValue(c_prefix, input);
        const std::optional<SaveGameData> checked = SaveGameCodec::Read(withCheck, c_prefix);
        if (checked.has_value() != content.has_value()) Fail("stored and bare content judged differently");
        if (checked && !Same(*checked, *content)) Fail("stored and bare content read differently");
    }
    return 0;
}
