// skirmora-run-variants: writes distinct run records for the verification benchmark. The records
// given are written as they are, then copies whose end claims more kills, each a whole replay for
// the checker (refused only at the end), so a queue of any length costs what honest runs cost.
//   skirmora-run-variants OUT_DIR COUNT RECORD...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "RunRecordEdits.h"
#include "platform/RunRecord.h"

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: skirmora-run-variants OUT_DIR COUNT RECORD...\n";
        return 2;
    }
    const std::string out = argv[1];
    const int count = std::stoi(argv[2]);
    std::vector<RunRecord> records;
    for (int i = 3; i < argc; ++i)
    {
        std::ifstream in(argv[i], std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        std::optional<RunRecord> record = RunRecord::Parse(bytes.str(), error);
        if (!record || !record->FindEnd())
        {
            std::cerr << "skirmora-run-variants: " << argv[i] << ": " << error << "\n";
            return 1;
        }
        records.push_back(std::move(*record));
    }
    for (int n = 0; n < count; ++n)
    {
        RunRecord record = records[static_cast<std::size_t>(n) % records.size()];
        const int more = n / static_cast<int>(records.size());
        if (more > 0) ClaimMoreKills(record, more);
        std::ofstream(out + "/run" + std::to_string(n) + ".run", std::ios::binary) << record.Encode();
    }
    return 0;
}
