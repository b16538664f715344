// What an export carries, taken from and put back into the preference store: every save slot, the
// lifetime statistics and the best run, and the run records through a hook of their own.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "persistence/ExportCodec.h"

class SaveArchive
{
public:
    // Every stored slot ("sg_" + number), the six statistics (0 when absent) and the run records.
    static ExportData Gather();
    // Writes every slot in a_data over the stored one, the statistics, then the run records; slots
    // the file does not hold stay as they are. False when the store refused a write (the log says
    // which); a_data must come from ExportCodec::Read, which has checked it whole.
    static bool Apply(const ExportData& a_data);

    // The run records: kept outside the store (files under the data directory's runs/), so their
    // keeper plugs in here. Unset, an export carries none and an import ignores what it holds.
    using RunGather = std::function<std::map<std::string, std::string>()>;
    using RunApply = std::function<bool(const std::map<std::string, std::string>&)>;
    static void SetRunRecords(RunGather a_gather, RunApply a_apply);
};
