// Feeds arbitrary bytes to the run record reader: as a whole file, and as the events of a block
// with a good check value (so the event decoding itself is reached). Whatever it accepts must be
// written back and read again to the same record. The same bytes go through the vetting a replay
// and the highscore service's checker start with, under this build's rules version too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/RunVetting.h"
#include "campaign/RulesVersion.h"
#include "platform/Md5.h"
#include "platform/RunRecord.h"

namespace
{
[[noreturn]] void Fail(const char* a_what)
{
    std::fprintf(stderr, "RunRecordFuzz: %s\n", a_what);
    std::abort();
}

std::string Block(const std::string& a_payload)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((a_payload.size() >> (8 * i)) & 0xff));
    const std::string hex = Md5::Hex(a_payload);
    for (size_t i = 0; i < 8; i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out + a_payload;
}

// A refusal always has its reasons; a record let through really is what the vetting promises.
void Vet(const std::string& a_bytes)
{
    std::string error;
    const char* refusal = nullptr;
    const std::optional<RunRecord> record = RunVetting::Playable(a_bytes, error, refusal);
    if (!record)
    {
        if (error.empty() || !refusal) Fail("a record turned away without a reason");
        return;
    }
    if (refusal) Fail("a playable record with a refusal");
    if (!record->FindCampaign() || record->LastFrame() > RunVetting::c_maxFrames)
        Fail("a playable record without a campaign or too long");
    if (record->header.rulesVersion != RulesVersion::c_name) Fail("a playable record of other rules");
    const char* why = RunVetting::Unverifiable(*record, RunVetting::c_maxFrames);
    if (!why && (record->truncated || !record->FindEnd())) Fail("a torn or endless record let through");
}

void RoundTrip(const std::string& a_bytes)
{
    Vet(a_bytes);
    std::string error;
    const std::optional<RunRecord> record = RunRecord::Parse(a_bytes, error);
    if (!record)
    {
        if (error.empty()) Fail("a refusal without a reason");
        return;
    }
    const std::optional<RunRecord> again = RunRecord::Parse(record->Encode(), error);
    if (!again) Fail("an accepted record does not read back");
    if (again->events != record->events) Fail("the events changed on the way back");
    if (again->header.rulesVersion != record->header.rulesVersion ||
        again->header.random != record->header.random ||
        again->header.screenWidth != record->header.screenWidth)
        Fail("the header changed on the way back");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_data, size_t a_size)
{
    const std::string bytes(reinterpret_cast<const char*>(a_data), a_size);
    RoundTrip(bytes);
    RunHeader header;
    header.rulesVersion = "fuzz";
    RoundTrip(RunRecord::EncodeStart(header) + Block(bytes));
    header.rulesVersion = RulesVersion::c_name;
    RoundTrip(RunRecord::EncodeStart(header) + Block(bytes));
    return 0;
}
