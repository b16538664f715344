// The export file: what goes in comes out, names in any script included; a foreign, damaged or
// newer file, or one with a slot that fails its own check, is refused with the reason.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "BuildSettings.h"
#include "RefusalCases.h"
#include "persistence/ExportCodec.h"
#include "persistence/SaveGameCodec.h"
#include "platform/DateTime.h"

namespace
{
// One prefix serves both levels: the check inside each stored slot and the check over the whole
// export.
const std::string c_prefix = BuildSettings::c_saveCheckPrefix;

// Produces a slot as the save codec itself stores it, with a valid check of its own, so that an
// export built from it is refused only for what a test changes.
std::string Slot(const std::string& a_name, int a_day)
{
    SaveGameData d;
    d.m_description = "25.12.2026, 12:00  -  Day " + std::to_string(a_day) + ", 1 Soldiers, 1/40 Sectors";
    d.m_playerSector = 56;
    d.m_day = a_day;
    SavedSoldier s;
    s.m_name = a_name;
    d.m_soldiers.push_back(s);
    d.m_sectors.resize(SaveGameCodec::c_sectorCount);
    for (SavedSector& sec : d.m_sectors)
        sec.m_passable = true;
    const std::optional<std::string> stored = SaveGameCodec::Write(d, c_prefix);
    // ASSERT_TRUE works only in functions that return void, so a failure is recorded here and an
    // empty slot is returned.
    EXPECT_TRUE(stored) << "the fixture breaks a save rule";
    return stored.value_or("");
}

ExportData Sample()
{
    // Only slots 0 and 3 are filled, which leaves gaps that must survive the round trip. The first
    // name mixes Cyrillic, Japanese and an emoji, so it covers UTF-8 characters of two, three and
    // four bytes.
    ExportData d;
    d.m_slots[0] = Slot("Ёжик Длинноименный-Быстроногий 龍之介 🐉", 7);
    d.m_slots[3] = Slot("Zoë", 12);
    d.m_stats = {{"atki_", 120}, {"atde_", 9}, {"atda_", 300}, {"brda_", 40}, {"brki_", 100}, {"brde_", 5}};
    d.m_runs["run-0001.txt"] = "seed 7\nday 1\n";
    return d;
}

// Rewrites a field of a well-formed export and signs it again, as a newer game or a forger would.
std::string Resigned(const std::string& a_text, const std::function<void(nlohmann::json&)>& a_change)
{
    nlohmann::json j = nlohmann::json::parse(a_text);
    // The check covers the document without the check itself, so the old one has to go before the
    // new one is computed.
    j.erase("check");
    a_change(j);
    j["check"] = SaveGameCodec::CheckValue(c_prefix, j.dump());
    return j.dump();
}
} // namespace

TEST(ExportCodecTest, WhatIsWrittenReadsBackTheSame)
{
    const ExportData in = Sample();
    // Starts as a refusal, so finding eNone afterwards proves that Read has set it.
    eImportRefusal why = eImportRefusal::eForeign;
    const std::optional<ExportData> out = ExportCodec::Read(ExportCodec::Write(in, c_prefix), c_prefix, &why);
    ASSERT_TRUE(out);
    EXPECT_EQ(why, eImportRefusal::eNone);
    EXPECT_EQ(out->m_slots, in.m_slots);
    EXPECT_EQ(out->m_stats, in.m_stats);
    EXPECT_EQ(out->m_runs, in.m_runs);
    // The names' bytes travel unescaped, so a reader of the file sees them as they are.
    EXPECT_NE(ExportCodec::Write(in, c_prefix).find("龍之介 🐉"), std::string::npos);
}

TEST(ExportCodecTest, ReIndentingTheFileKeepsItReadable)
{
    const std::string text = ExportCodec::Write(Sample(), c_prefix);
    // Changes the file's bytes but not its content. It stays readable only because the check is
    // taken over the parsed document and not over the text.
    const std::string flat = nlohmann::json::parse(text).dump(4);
    EXPECT_TRUE(ExportCodec::Read(flat, c_prefix));
}

TEST(ExportCodecTest, FilesThatAreNotWholeAndOursAreRefusedWithTheirReason)
{
    const std::string good = ExportCodec::Write(Sample(), c_prefix);
    std::string flipped = good;
    // Offset 4 lands on the 1, so "Day 12" becomes "Day 32". The JSON stays valid and only a check
    // can notice. The slot's own check no longer fits either, but the expected reason is eDamaged,
    // so the check over the whole file comes first.
    flipped[flipped.find("Day 12") + 4] = '3'; // one digit of a slot description
    // Signed again after the change, so the outer check passes and only the slot's own check can
    // refuse it.
    std::string badSlot =
        Resigned(good, [](nlohmann::json& j) { j["slots"]["3"] = j["slots"]["3"].get<std::string>() + "0"; });
    // Each row holds a label, the file's text and the expected reason. Half an export is no longer
    // valid JSON but must still be told apart from a foreign file. The path-like run name and slot
    // "-1" carry a correct check, so they are refused for their keys alone.
    ExpectRefused(
        {
            {"empty", "", eImportRefusal::eForeign},
            {"a picture", "\x89PNG\r\n\x1a\n", eImportRefusal::eForeign},
            {"someone else's JSON", R"({"format":"other","version":1})", eImportRefusal::eForeign},
            {"cut short", good.substr(0, good.size() / 2), eImportRefusal::eDamaged},
            {"one character changed", flipped, eImportRefusal::eDamaged},
            {"check removed", R"({"format":"skirmora-export","version":1,"slots":{},"stats":{}})",
             eImportRefusal::eDamaged},
            {"a newer version", Resigned(good, [](nlohmann::json& j) { j["version"] = 2; }),
             eImportRefusal::eNewer},
            {"a slot failing its check", badSlot, eImportRefusal::eBadSlot},
            {"a run record named like a path",
             Resigned(good, [](nlohmann::json& j) { j["runs"]["../../prefs.json"] = "x"; }),
             eImportRefusal::eDamaged},
            {"a slot number out of range",
             Resigned(good, [](nlohmann::json& j) { j["slots"]["-1"] = j["slots"]["0"]; }),
             eImportRefusal::eDamaged},
        },
        [](const std::string& t, eImportRefusal* w)
        { return ExportCodec::Read(t, c_prefix, w).has_value(); });
}

TEST(ExportCodecTest, FileNamesSortByTimeAndAreRecognised)
{
    DateTime a;
    a.m_year = 2026;
    a.m_month = 3;
    a.m_day = 5;
    DateTime b = a;
    // Same day, later hour: the names differ only in the time part, 000000 against 100000.
    b.m_hour = 10;
    EXPECT_EQ(ExportCodec::FileName(a), "skirmora-export-20260305-000000.json");
    EXPECT_LT(ExportCodec::FileName(a), ExportCodec::FileName(b));
    EXPECT_TRUE(ExportCodec::IsExportFileName(ExportCodec::FileName(a)));
    EXPECT_FALSE(ExportCodec::IsExportFileName("prefs.json"));
    // Begins like an export's name but has no stamp and goes on after ".json", so matching the
    // beginning is not enough.
    EXPECT_FALSE(ExportCodec::IsExportFileName("skirmora-export-.json.part"));
}
