// A run record: everything a replay needs to play a campaign again, frame for frame. The same codec
// serves the desktop files, the browser's storage and (later) a server checking posted runs.
//
// Layout: the magic "SKRUN" and one format-version byte, then blocks. A block is its payload's length
// (4 bytes, little-endian), the first 4 bytes of the payload's MD5, then the payload. The first block
// is the header; every later one a run of input events. A recorder appends one block about once a
// second, so a killed game leaves whole blocks and at most a torn last one, which is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunEvent
{
    enum Kind : uint8_t
    {
        ePress = 0,   // primary button down at (a, b)
        eMove = 1,    // pointer moved to (a, b) while a button is held
        eRelease = 2, // primary button up at (a, b)
        eSecondaryPress = 3,
        eSecondaryRelease = 4,
        eKey = 5,      // key a went down (b = 1) or up (b = 0)
        eScreen = 6,   // the game's screen became a x b pixels
        ePref = 7,     // the stored value text = key + NUL + value, put back before this frame
        eCampaign = 8, // the recorded campaign starts in this frame: a = 0 new game, 1 loaded slot b
        eEnd = 9,      // the campaign ended: text = "days kills deaths won stateHash"
        eKindCount
    };

    int64_t frame = 0; // engine frame number, 1 = the first frame after the scene was built
    Kind kind = ePress;
    int32_t a = 0, b = 0; // points are in design units (see RunRecord::c_designWidth)
    std::string text;

    bool operator==(const RunEvent&) const = default;
};

struct RunHeader
{
    std::string rulesVersion; // the simulation's rules; another version is refused by name
    std::string build;        // the game version that made it (for people, not checked)
    std::string language;     // texts change popup lengths, so a replay uses the same language
    int32_t screenWidth = 1080, screenHeight = 1920; // the game's screen at the first frame
    std::array<uint32_t, 4> random{};                // the generator's state before the first frame
};

// The delta coding's state, carried from one block of a record to the next.
struct RunCoding
{
    int64_t frame = 0;
    int64_t x = 0, y = 0;   // the last point
    int64_t vx = 0, vy = 0; // the last move's step: a drag's moves are coded as changes of it
};

struct RunRecord
{
    // Pointer positions are kept on a design screen of this many units across and up, whatever the
    // window's size: small numbers, and the same on every device.
    static constexpr int32_t c_designWidth = 1080;
    static constexpr int32_t c_designHeight = 1920;
    static constexpr uint8_t c_formatVersion = 1;
    static constexpr const char* c_magic = "SKRUN";
    static constexpr uint32_t c_maxBlock = 1u << 22; // a larger length is damage, not a block

    RunHeader header;
    std::vector<RunEvent> events; // in frame order
    bool truncated = false;       // a torn last block was dropped (the game was stopped mid-write)

    // The start of a file: magic and header block.
    static std::string EncodeStart(const RunHeader& a_header);
    // One block holding a_events ("" for none); a_coding starts default for each record.
    static std::string EncodeEvents(const std::vector<RunEvent>& a_events, RunCoding& a_coding);
    // The whole record as one file.
    std::string Encode() const;

    // Reads a record; none with a reason a player can read when it is damaged or not a record.
    static std::optional<RunRecord> Parse(const std::string& a_bytes, std::string& a_error);

    // The campaign event, or nullptr when the record never started one.
    const RunEvent* FindCampaign() const;
    // The end event, or nullptr for a campaign that was not finished.
    const RunEvent* FindEnd() const;
    int64_t LastFrame() const { return events.empty() ? 0 : events.back().frame; }
};
