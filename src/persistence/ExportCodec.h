// The export file that carries every save slot, the lifetime statistics and the best run (and the
// run records) to another device: one JSON object with a format name, a version and a check value
// over all the rest. Pure text in, plain values out, like the slot codec.
#pragma once

#include <map>
#include <optional>
#include <string>

struct DateTime;

struct ExportData
{
    std::map<int, std::string> m_slots;        // slot number -> the slot's stored value, check value and all
    std::map<std::string, int> m_stats;        // preference key -> value: lifetime totals and best run
    std::map<std::string, std::string> m_runs; // run record name -> its text; empty until runs are kept
};

// Why a file or a code was turned away.
enum class eImportRefusal
{
    eNone,
    eForeign, // not a Skirmora export (or code) at all
    eDamaged, // the check value does not match: cut short, edited or corrupted
    eNewer,   // made by a newer version of the game
    eBadSlot, // whole, but a slot inside fails the slot's own check
};

class ExportCodec
{
public:
    static constexpr const char* c_format = "skirmora-export";
    static constexpr int c_version = 1;
    static constexpr std::size_t c_maxFileSize = 4 * 1024 * 1024; // far above any real export

    // The file's text; a_checkPrefix salts the whole-file check as it does the slots'.
    static std::string Write(const ExportData& a_data, const std::string& a_checkPrefix);
    // The file back into data. None when the file is foreign, damaged or newer, or a slot in it
    // fails the check the load makes; a_refusal says which, a_detail names the slot or the fault.
    static std::optional<ExportData> Read(const std::string& a_text, const std::string& a_checkPrefix,
                                          eImportRefusal* a_refusal = nullptr,
                                          std::string* a_detail = nullptr);

    // "skirmora-export-20261225-143000.json": files that sort by the time they were made.
    static std::string FileName(const DateTime& a_time);
    static bool IsExportFileName(const std::string& a_name);
};
