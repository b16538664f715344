// Campaign codes: a slot with a long name in any script goes through a code and comes back byte for
// byte; the packer is exact on any bytes; altered, cut or foreign codes are refused.
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "RefusalCases.h"
#include "persistence/SaveGameCodec.h"
#include "persistence/SlotCode.h"
#include "platform/Random.h"

namespace
{
// Write and Read must be given the same prefix, or a slot that was stored correctly would not pass
// its check when read back.
const std::string c_prefix = BuildSettings::c_saveCheckPrefix;

// Builds a stored slot that keeps the save rules. A broken rule is reported with EXPECT and yields
// an empty string, because gtest's ASSERT macros cannot be used in a function that returns a
// value.
std::string LongSlot()
{
    SaveGameData d;
    d.m_description = "25.12.2026, 12:00  -  Day 31, 12 Soldiers, 9/40 Sectors";
    d.m_playerSector = 40;
    d.m_day = 31;
    for (int i = 0; i < 12; ++i)
    {
        SavedSoldier s;
        s.m_name =
            "Александра-Иоанна Длинноимённая " + std::to_string(i) + " 王小明之孙 Ünal Œdipe 🛡️";
        // The last of the twelve ends at 100 - 11 * 7 = 23, so the hit points differ but stay
        // above zero.
        s.m_hp = 100 - i * 7;
        d.m_soldiers.push_back(s);
    }
    d.m_sectors.resize(SaveGameCodec::c_sectorCount);
    for (int i = 0; i < SaveGameCodec::c_sectorCount; ++i)
        d.m_sectors[static_cast<std::size_t>(i)] = {i % 5 * 3, 20, i % 7 != 0, 15};
    d.m_items = {{0, 3, 2}, {1, 4, 1}};
    const std::optional<std::string> stored = SaveGameCodec::Write(d, c_prefix);
    EXPECT_TRUE(stored) << "the fixture breaks a save rule";
    return stored.value_or("");
}
} // namespace

TEST(SlotCodeTest, ASlotWithLongUtf8NamesComesBackExactlyAndShorter)
{
    const std::string stored = LongSlot();
    const std::string code = SlotCode::Make(4, stored);
    // rfind with start position 0 can only match at the beginning, which makes it a prefix test.
    EXPECT_EQ(code.rfind(SlotCode::c_mark, 0), 0u);
    EXPECT_LT(code.size(), stored.size());
    const std::optional<SlotCodeContent> back = SlotCode::Read(code, c_prefix);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_slot, 4);
    EXPECT_EQ(back->m_stored, stored);
    // A chat that breaks the code over lines does no harm.
    std::string wrapped = code;
    // The step is 41 because each inserted newline moves the rest along by one, leaving 40 code
    // characters on each line.
    for (std::size_t at = 40; at < wrapped.size(); at += 41)
        wrapped.insert(at, "\n");
    EXPECT_TRUE(SlotCode::Read("  " + wrapped + "\r\n", c_prefix));
}

TEST(SlotCodeTest, ThePackerIsExactOnAnyBytes)
{
    // A fixed seed makes the noise the same on each run, so a failing round number can be
    // reproduced.
    Random::InitState(5);
    for (int round = 0; round < 40; ++round)
    {
        std::string text;
        const int n = Random::Range(0, 3000);
        const int alphabet = round % 2 ? 256 : 4; // noise, and long repeats
        for (int i = 0; i < n; ++i)
            text += static_cast<char>(Random::Range(0, alphabet));
        // The limit passed is exactly the text's size, so the unpacker must accept output that
        // fills it completely. A length of 0 is among the possible draws as well.
        const std::optional<std::string> back = SlotCode::Unpack(SlotCode::Pack(text), text.size());
        ASSERT_TRUE(back) << round;
        EXPECT_EQ(*back, text) << round;
    }
}

TEST(SlotCodeTest, AlteredCutOrForeignCodesAreRefused)
{
    const std::string code = SlotCode::Make(2, LongSlot());
    std::string altered = code;
    // Swaps to B only where an A already stands, so the character really changes whatever the code
    // contains.
    altered[code.size() / 2] = altered[code.size() / 2] == 'A' ? 'B' : 'A';
    // A code that checks out but carries a slot the load would reject.
    const std::string badSlot = SlotCode::Make(2, LongSlot() + "x");
    // Each row names the reason wanted, not just a refusal. Make packs what it is given without
    // judging it, so the slot with an extra x gets a code whose own check passes, and Read must
    // refuse the content as eBadSlot instead of eDamaged.
    ExpectRefused(
        {
            {"empty", "", eImportRefusal::eForeign},
            {"a web address", "https://example.org/", eImportRefusal::eForeign},
            {"a later version", "SKM2-AAAA", eImportRefusal::eNewer},
            {"one character changed", altered, eImportRefusal::eDamaged},
            {"cut short", code.substr(0, code.size() - 9), eImportRefusal::eDamaged},
            {"a character outside the alphabet", code.substr(0, 20) + "*" + code.substr(21),
             eImportRefusal::eDamaged},
            {"a slot failing its check", badSlot, eImportRefusal::eBadSlot},
        },
        [](const std::string& t, eImportRefusal* w) { return SlotCode::Read(t, c_prefix, w).has_value(); });
}

TEST(SlotCodeTest, UnpackingStopsAtTheSizeLimit)
{
    // The limit counts unpacked bytes and is inclusive: the same packed text is refused at 4999
    // and accepted at 5000.
    const std::string text(5000, 'a');
    EXPECT_FALSE(SlotCode::Unpack(SlotCode::Pack(text), 4999));
    EXPECT_TRUE(SlotCode::Unpack(SlotCode::Pack(text), 5000));
}
