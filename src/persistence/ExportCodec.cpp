/*
 * Turns export data into one JSON text and back, refusing the whole file at the first fault. Write
 * builds the object, computes the check value over its compact spelling and adds that value last.
 * Read undoes this in reverse: it takes the check out, recomputes it over the rest and compares,
 * so both calls need the same prefix. Size, format mark, version and check are tested before the
 * slots, statistics and run records are looked at.
 */
#include "persistence/ExportCodec.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "persistence/SaveGameCodec.h"
#include "platform/DateTime.h"

using Json = nlohmann::json;

namespace
{
constexpr int c_maxSlot = 99;
constexpr const char* c_fileStart = "skirmora-export-";
constexpr const char* c_fileEnd = ".json";

// The text the check value covers: the whole object but the check itself, in one fixed spelling
// (keys sorted, no blanks), so a file that was only re-indented still reads.
std::string Canonical(const Json& a_body)
{
    // Strict handling throws on text that is not UTF-8; Read catches that and reports a damaged
    // file.
    return a_body.dump(-1, ' ', false, Json::error_handler_t::strict);
}

std::string Check(const std::string& a_checkPrefix, const Json& a_body)
{
    return SaveGameCodec::CheckValue(a_checkPrefix, Canonical(a_body));
}

// A run record's name becomes a file name on the desktop: plain characters only, no path.
bool IsRunName(const std::string& a_name)
{
    // Refusing a leading dot also rules out "." and "..", which the character test below would let
    // through.
    if (a_name.empty() || a_name.size() > 100 || a_name[0] == '.') return false;
    for (const char c : a_name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-' || c == '_'))
            return false;
    return true;
}

// Returns an empty result so that a caller can report and leave in one statement. Either pointer
// may be null.
std::optional<ExportData> Refuse(eImportRefusal a_why, const std::string& a_what, eImportRefusal* a_refusal,
                                 std::string* a_detail)
{
    if (a_refusal) *a_refusal = a_why;
    if (a_detail) *a_detail = a_what;
    return std::nullopt;
}
} // namespace

std::string ExportCodec::Write(const ExportData& a_data, const std::string& a_checkPrefix)
{
    Json body = Json::object();
    body["format"] = c_format;
    body["version"] = c_version;
    Json slots = Json::object();
    // JSON keys are text, so slot 7 is stored under "7" and Read parses it back to a number.
    for (const auto& [slot, value] : a_data.m_slots)
        slots[std::to_string(slot)] = value;
    body["slots"] = slots;
    Json stats = Json::object();
    for (const auto& [key, value] : a_data.m_stats)
        stats[key] = value;
    body["stats"] = stats;
    Json runs = Json::object();
    for (const auto& [name, text] : a_data.m_runs)
        runs[name] = text;
    body["runs"] = runs;
    // Must be computed before "check" is added, because Read removes that key before it recomputes
    // the value.
    const std::string check = Check(a_checkPrefix, body);
    body["check"] = check;
    return body.dump(1, '\t', false, Json::error_handler_t::strict) + "\n";
}

std::optional<ExportData> ExportCodec::Read(const std::string& a_text, const std::string& a_checkPrefix,
                                            eImportRefusal* a_refusal, std::string* a_detail)
{
    if (a_refusal) *a_refusal = eImportRefusal::eNone;
    if (a_text.size() > c_maxFileSize)
        return Refuse(eImportRefusal::eForeign, "too large", a_refusal, a_detail);
    // A cut-short or garbled export still carries its format mark: call that damaged, not foreign.
    const bool looksOurs = a_text.find(std::string("\"") + c_format + "\"") != std::string::npos;
    // Keys are written in sorted order, which puts "check" and "format" ahead of the large parts,
    // so a file cut off further down still holds the mark.
    const eImportRefusal unreadable = looksOurs ? eImportRefusal::eDamaged : eImportRefusal::eForeign;
    Json body = Json::parse(a_text, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return Refuse(unreadable, "not a JSON object", a_refusal, a_detail);
    const auto format = body.find("format");
    if (format == body.end() || !format->is_string() || format->get<std::string>() != c_format)
        return Refuse(unreadable, "no export format mark", a_refusal, a_detail);
    const auto version = body.find("version");
    if (version == body.end() || !version->is_number_integer())
        return Refuse(eImportRefusal::eDamaged, "no version", a_refusal, a_detail);
    // Tested ahead of the check value, so a file from a later version is reported as newer even if
    // its check would not match here.
    if (version->get<long long>() > c_version)
        return Refuse(eImportRefusal::eNewer, "version " + std::to_string(version->get<long long>()),
                      a_refusal, a_detail);
    const auto check = body.find("check");
    if (check == body.end() || !check->is_string())
        return Refuse(eImportRefusal::eDamaged, "no check value", a_refusal, a_detail);
    // Copied out first, because the erase below invalidates the iterator.
    const std::string stated = check->get<std::string>();
    body.erase("check");
    std::string expected;
    try
    {
        expected = Check(a_checkPrefix, body);
    }
    catch (const Json::exception&)
    {
        return Refuse(eImportRefusal::eDamaged, "text that is not UTF-8", a_refusal, a_detail);
    }
    // An empty expected value means none could be computed; it counts as a mismatch even if the
    // file states an empty check.
    if (expected.empty() || expected != stated)
        return Refuse(eImportRefusal::eDamaged, "check value mismatch", a_refusal, a_detail);

    // Whole and ours from here on; every part must still be what this version writes.
    ExportData data;
    const auto slots = body.find("slots");
    const auto stats = body.find("stats");
    const auto runs = body.find("runs");
    // Slots and statistics must be present, even if empty, while a file without "runs" is still
    // accepted.
    if (slots == body.end() || !slots->is_object() || stats == body.end() || !stats->is_object() ||
        (runs != body.end() && !runs->is_object()))
        return Refuse(eImportRefusal::eDamaged, "parts missing", a_refusal, a_detail);
    for (const auto& [key, value] : slots->items())
    {
        int32_t slot = 0;
        // Slots 0 to 99 are accepted; one bad key or value refuses the whole file rather than
        // skipping that slot.
        if (!SaveGameCodec::ParseInt(key, slot) || slot < 0 || slot > c_maxSlot || !value.is_string())
            return Refuse(eImportRefusal::eDamaged, "slot " + key, a_refusal, a_detail);
        const std::string stored = value.get<std::string>();
        std::string reason;
        // The decoded result is used only as a test. The stored text itself goes into the data
        // unchanged, so its own check value still fits when the slot is loaded later.
        if (!SaveGameCodec::Read(stored, a_checkPrefix, &reason))
            return Refuse(eImportRefusal::eBadSlot, "slot " + key + ": " + reason, a_refusal, a_detail);
        data.m_slots[slot] = stored;
    }
    for (const auto& [key, value] : stats->items())
    {
        // Compared in 64 bits before the cast, so 3000000000 is refused instead of being cut down
        // to another int.
        if (!value.is_number_integer() || value.get<long long>() < INT32_MIN ||
            value.get<long long>() > INT32_MAX)
            return Refuse(eImportRefusal::eDamaged, "statistic " + key, a_refusal, a_detail);
        data.m_stats[key] = static_cast<int>(value.get<long long>());
    }
    if (runs != body.end())
        for (const auto& [name, value] : runs->items())
        {
            if (!IsRunName(name) || !value.is_string())
                return Refuse(eImportRefusal::eDamaged, "run record " + name, a_refusal, a_detail);
            data.m_runs[name] = value.get<std::string>();
        }
    return data;
}

std::string ExportCodec::FileName(const DateTime& a_time)
{
    return c_fileStart + DateTime::FileStamp(a_time) + c_fileEnd;
}

bool ExportCodec::IsExportFileName(const std::string& a_name)
{
    const std::string start = c_fileStart, end = c_fileEnd;
    // The name must be longer than both ends together, 16 + 5 characters, so
    // "skirmora-export-.json" with nothing between them is refused. The length test also keeps the
    // subtraction below from going under zero. What stands in the middle is not examined.
    return a_name.size() > start.size() + end.size() && a_name.compare(0, start.size(), start) == 0 &&
           a_name.compare(a_name.size() - end.size(), end.size(), end) == 0;
}
