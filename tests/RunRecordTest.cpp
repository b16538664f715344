// The run record's codec: what goes in comes out, a torn tail is dropped, damage and foreign
// records are refused with a reason, and a campaign's input stays small.
#include <gtest/gtest.h>

#include "app/RunReplay.h"
#include "campaign/RulesVersion.h"
#include "platform/Base64.h"
#include "platform/RunRecord.h"

namespace
{
// The frames don't go backwards, the campaign event comes first and the end event last. Tests
// below lean on that order when they erase the first event or move the last one's frame past the
// limit.
RunRecord Sample()
{
    RunRecord r;
    r.header.rulesVersion = RulesVersion::c_name;
    r.header.build = "0.1.0";
    r.header.language = "de";
    r.header.screenWidth = 390;
    r.header.screenHeight = 844;
    r.header.random = {1u, 0xdeadbeefu, 0u, 0xffffffffu};
    // The moves go from 540,1000 to 560,990 to 580,980, a step of 20,-10 twice, then jump by
    // 500,-980. The preference's text has a zero byte inside, so it is put together as a
    // std::string.
    r.events = {
        {1, RunEvent::eCampaign, 0, 0, {}},
        {3, RunEvent::ePress, 540, 1000, {}},
        {4, RunEvent::eMove, 560, 990, {}},
        {5, RunEvent::eMove, 580, 980, {}},   // the same step again: the small form
        {6, RunEvent::eMove, 1080, 0, {}},    // a long jump: the full form
        {6, RunEvent::eRelease, 1080, 0, {}}, // where the pointer is: no point coded
        {7, RunEvent::eSecondaryPress, 3, 4, {}},
        {7, RunEvent::eSecondaryRelease, 5, 6, {}},
        {9, RunEvent::eScreen, 540, 960, {}},
        {9, RunEvent::eKey, 32, 1, {}},
        {9000, RunEvent::ePref, 0, 0, std::string("sg_3") + '\0' + "Day 7{...}[abc"},
        {1ll << 22, RunEvent::eEnd, 0, 0, "12 30 2 1 0123abcd"},
    };
    return r;
}

// The offset of the n-th block (0 = the header) in an encoded record.
size_t BlockAt(const std::string& a_bytes, int a_n)
{
    // Six bytes come before the first block, the last of them the format number.
    size_t pos = 6;
    for (int i = 0; i < a_n; ++i)
    {
        // A block starts with eight bytes, the first four its payload's length, lowest byte first:
        // 2c 01 00 00 is 300, so the next block starts 308 bytes on. Without the cast to uint8_t a
        // byte from 0x80 up could be sign-extended and spoil the higher bits.
        uint32_t length = 0;
        for (int k = 0; k < 4; ++k)
            length |= static_cast<uint32_t>(static_cast<uint8_t>(a_bytes[pos + k])) << (8 * k);
        pos += 8 + length;
    }
    return pos;
}
} // namespace

TEST(RunRecord, EveryKindOfEventComesBackAsItWent)
{
    const RunRecord r = Sample();
    std::string error;
    const std::optional<RunRecord> back = RunRecord::Parse(r.Encode(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->header.rulesVersion, r.header.rulesVersion);
    EXPECT_EQ(back->header.language, "de");
    EXPECT_EQ(back->header.screenWidth, 390);
    EXPECT_EQ(back->header.screenHeight, 844);
    EXPECT_EQ(back->header.random, r.header.random);
    EXPECT_EQ(back->events, r.events);
    EXPECT_FALSE(back->truncated);
    ASSERT_NE(back->FindEnd(), nullptr);
    EXPECT_EQ(back->FindEnd()->text, "12 30 2 1 0123abcd");
}

TEST(RunRecord, BlocksWrittenOneByOneReadAsOneRecord)
{
    // The recorder appends a block at a time; the coding carries on from block to block.
    const RunRecord r = Sample();
    RunCoding coding;
    std::string bytes = RunRecord::EncodeStart(r.header);
    for (const RunEvent& e : r.events)
        bytes += RunRecord::EncodeEvents({e}, coding);
    std::string error;
    const std::optional<RunRecord> back = RunRecord::Parse(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->events, r.events);
}

TEST(RunRecord, ATornLastBlockIsDroppedAndTheRestKept)
{
    const RunRecord r = Sample();
    RunCoding coding;
    std::string bytes = RunRecord::EncodeStart(r.header);
    bytes += RunRecord::EncodeEvents({r.events.begin(), r.events.begin() + 4}, coding);
    const size_t whole = bytes.size();
    bytes += RunRecord::EncodeEvents({r.events.begin() + 4, r.events.end()}, coding);
    // The cuts leave one byte of the second block's eight-byte head, all but one of that head,
    // four bytes of payload, and all but the last byte. A cut at whole itself would fall between
    // blocks and tear nothing.
    for (size_t cut : {whole + 1, whole + 7, whole + 12, bytes.size() - 1})
    {
        SCOPED_TRACE(cut);
        std::string error;
        const std::optional<RunRecord> back = RunRecord::Parse(bytes.substr(0, cut), error);
        ASSERT_TRUE(back) << error;
        EXPECT_TRUE(back->truncated);
        EXPECT_EQ(back->events, (std::vector<RunEvent>{r.events.begin(), r.events.begin() + 4}));
    }
}

TEST(RunRecord, DamageAnywhereIsRefusedWithAReason)
{
    const std::string bytes = Sample().Encode();
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string flippedHeader = bytes, flippedEvents = bytes, badLength = bytes, badVersion = bytes;
    // Offset 10 lies past the eight-byte head, in the payload, and the XOR makes sure that the
    // byte really changes.
    flippedHeader[BlockAt(bytes, 0) + 10] ^= 0x40;
    flippedEvents[BlockAt(bytes, 1) + 20] ^= 0x01;
    // Byte 3 is the length's highest, so the block now claims at least 0x7f000000 bytes. A torn
    // block also claims more bytes than follow and is quietly dropped, so a length this large has
    // to be told apart and refused.
    badLength[BlockAt(bytes, 1) + 3] = '\x7f';
    badVersion[5] = 9;
    const std::vector<Case> cases = {
        {"a changed header byte", flippedHeader, "damaged run record (block 0 fails its check value)"},
        {"a changed input byte", flippedEvents, "damaged run record (block 1 fails its check value)"},
        {"an impossible block length", badLength, "damaged run record (block 1 has an impossible length)"},
        {"another format", badVersion, "a run record of format 9; this build reads format 1"},
        {"a save game", "Day 7{56{...", "not a run record"},
        {"nothing", "", "not a run record"},
        {"the magic alone", bytes.substr(0, 6), "damaged run record (no header)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(RunRecord::Parse(c.bytes, error));
        EXPECT_EQ(error, c.reason);
    }
}

TEST(RunRecord, AReplayRefusesAnotherRulesVersionByNameAndAnEndlessRecord)
{
    RunRecord r = Sample();
    // The version is changed before encoding, so the check values are right and only the name can
    // cause the refusal.
    r.header.rulesVersion = "skirmora-rules-0";
    std::string error;
    EXPECT_FALSE(RunReplay::Check(r.Encode(), error));
    EXPECT_EQ(error,
              std::string("the record was made under the rules \"skirmora-rules-0\"; this build plays \"") +
                  RulesVersion::c_name + "\"");

    RunRecord endless = Sample();
    endless.events.back().frame = RunReplay::c_maxFrames + 1;
    EXPECT_FALSE(RunReplay::Check(endless.Encode(), error));
    EXPECT_EQ(error, "the record is longer than a day of play");

    RunRecord noCampaign = Sample();
    noCampaign.events.erase(noCampaign.events.begin());
    EXPECT_FALSE(RunReplay::Check(noCampaign.Encode(), error));
    EXPECT_EQ(error, "the record holds no campaign");
    EXPECT_TRUE(RunReplay::Check(Sample().Encode(), error)) << error;
}

TEST(RunRecord, ADragCostsAboutTwoBytesAFrame)
{
    // Two seconds of a smooth drag across the screen, then the release.
    RunRecord r = Sample();
    r.events = {{1, RunEvent::ePress, 100, 400, {}}};
    // The remainder makes the horizontal step go 8, 8, 5 while the vertical one stays 3, so the
    // drag can't live off one step repeated.
    for (int f = 2; f <= 121; ++f)
        r.events.push_back({f, RunEvent::eMove, 100 + 7 * f + (f % 3), 400 + 3 * f, {}});
    r.events.push_back({122, RunEvent::eRelease, r.events.back().a, r.events.back().b, {}});
    RunCoding coding;
    // 122 events, one a frame, may take 244 bytes; the other 16 leave room for the block's head
    // and the first point.
    EXPECT_LE(RunRecord::EncodeEvents(r.events, coding).size(), 2u * 122 + 16);
}

TEST(Base64, RoundTripsEveryLengthAndRefusesWhatIsNotBase64)
{
    std::string bytes;
    // Lengths 0 to 39 pass through all three remainders of a division by 3, and so through none,
    // one and two padding signs. From i = 4 (148) on, bytes above 127 turn up too.
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(Base64::Decode(Base64::Encode(bytes)), bytes);
        bytes.push_back(static_cast<char>(i * 37));
    }
    EXPECT_EQ(Base64::Encode("Skirmora"), "U2tpcm1vcmE=");
    // In turn: padding left off, a sign outside the alphabet, padding before the end, and nothing
    // but padding.
    for (const char* bad : {"U2tpcm1vcmE", "U2t*cm1vcmE=", "U2=pcm1vcmE=", "===="})
        EXPECT_FALSE(Base64::Decode(bad)) << bad;
}
