/*
 * Encodes a run record to bytes and parses it back. Encoder and parser each carry a RunCoding
 * through the events and move it on with the same Advance, so an event is stored as a small
 * difference from the state before it; any change to one side's order or state must be made on the
 * other too. Blocks therefore decode only in sequence from the first. Parse checks a block's
 * length, then its check value, then every field, and returns either a usable record or a reason.
 */
#include "platform/RunRecord.h"

#include <cstring>

#include "platform/Md5.h"

namespace
{
// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
void PutVarint(std::string& a_out, uint64_t a_value)
{
    while (a_value >= 0x80)
    {
        a_out.push_back(static_cast<char>((a_value & 0x7f) | 0x80));
        a_value >>= 7;
    }
    a_out.push_back(static_cast<char>(a_value));
}

// Folds the sign into the lowest bit, so small steps in either direction stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. The shift by 63 gives all ones for a negative value and zero otherwise.
uint64_t ZigZag(int64_t a_value)
{
    return (static_cast<uint64_t>(a_value) << 1) ^ static_cast<uint64_t>(a_value >> 63);
}

// 3 gives 1 ^ -1 = -2.
int64_t UnZigZag(uint64_t a_value)
{
    return static_cast<int64_t>(a_value >> 1) ^ -static_cast<int64_t>(a_value & 1);
}

void PutSigned(std::string& a_out, int64_t a_value)
{
    PutVarint(a_out, ZigZag(a_value));
}

// The length comes first and counts bytes, so a text may contain NULs, as the stored values do.
void PutText(std::string& a_out, const std::string& a_text)
{
    PutVarint(a_out, a_text.size());
    a_out += a_text;
}

void PutU32(std::string& a_out, uint32_t a_value)
{
    for (int i = 0; i < 4; ++i)
        a_out.push_back(static_cast<char>((a_value >> (8 * i)) & 0xff));
}

// The first four bytes of the payload's MD5.
std::string Check(const std::string& a_payload)
{
    const std::string hex = Md5::Hex(a_payload);
    std::string out;
    // Two hex digits make one byte, so eight digits are used.
    for (size_t i = 0; i + 1 < hex.size() && out.size() < 4; i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    out.resize(4, '\0');
    return out;
}

// Eight bytes of length and check stand before the payload; Parse relies on these offsets.
std::string Block(const std::string& a_payload)
{
    std::string out;
    PutU32(out, static_cast<uint32_t>(a_payload.size()));
    out += Check(a_payload);
    out += a_payload;
    return out;
}

// Reads one payload; every read fails once past the end, and Done tells whether all was used.
class Reader
{
public:
    // Only a reference is kept, so the payload must outlive the reader.
    explicit Reader(const std::string& a_bytes) : m_bytes(a_bytes) {}
    bool Varint(uint64_t& a_out)
    {
        a_out = 0;
        // At most ten bytes are taken; a tenth that still asks for more is refused.
        for (int shift = 0; shift < 64; shift += 7)
        {
            if (m_pos >= m_bytes.size()) return false;
            const auto byte = static_cast<uint8_t>(m_bytes[m_pos++]);
            a_out |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return true;
        }
        return false;
    }
    bool Int(int32_t& a_out, int64_t a_min, int64_t a_max)
    {
        uint64_t v = 0;
        // The upper bound is tested while the value is unsigned, so a huge one cannot turn
        // negative in the cast and slip past. The value is a plain varint, not a zigzag one.
        if (!Varint(v) || v > static_cast<uint64_t>(a_max) || static_cast<int64_t>(v) < a_min) return false;
        a_out = static_cast<int32_t>(v);
        return true;
    }
    bool Signed(int64_t& a_out)
    {
        uint64_t v = 0;
        if (!Varint(v)) return false;
        a_out = UnZigZag(v);
        return true;
    }
    bool Text(std::string& a_out)
    {
        uint64_t n = 0;
        // Compared with what is left rather than added to m_pos, since a damaged length could make
        // that sum wrap.
        if (!Varint(n) || n > m_bytes.size() - m_pos) return false;
        a_out = m_bytes.substr(m_pos, n);
        m_pos += n;
        return true;
    }
    bool U32(uint32_t& a_out)
    {
        if (m_bytes.size() - m_pos < 4) return false;
        a_out = 0;
        for (int i = 0; i < 4; ++i)
            a_out |= static_cast<uint32_t>(static_cast<uint8_t>(m_bytes[m_pos + i])) << (8 * i);
        m_pos += 4;
        return true;
    }
    bool Byte(uint32_t& a_out)
    {
        if (m_pos >= m_bytes.size()) return false;
        a_out = static_cast<uint8_t>(m_bytes[m_pos++]);
        return true;
    }
    bool Done() const { return m_pos == m_bytes.size(); }

private:
    const std::string& m_bytes;
    size_t m_pos = 0;
};

// Relies on the five pointer kinds standing first in the enum.
bool IsPoint(RunEvent::Kind a_kind)
{
    return a_kind <= RunEvent::eSecondaryRelease;
}

// Compact forms of frequent events, beside the kinds themselves.
constexpr uint64_t c_codeReleaseHere = 10;          // a release where the pointer already is
constexpr uint64_t c_codeSecondaryReleaseHere = 11; // the same for the secondary button
constexpr uint64_t c_codeSmallMove = 12;            // a move whose step changed by -8..7 each way
// Kinds and compact codes share the four low bits of an event's head, so codes must not overlap
// and this count cannot pass 16.
constexpr uint64_t c_codeCount = 13;

// Must run once after each event, in the encoder and in the parser alike. Presses and releases set
// the step to zero, so the next move is measured from a standstill; kinds without a point leave
// the state alone.
void Advance(RunCoding& a_coding, const RunEvent& a_event)
{
    if (!IsPoint(a_event.kind)) return;
    if (a_event.kind == RunEvent::eMove)
    {
        a_coding.vx = a_event.a - a_coding.x;
        a_coding.vy = a_event.b - a_coding.y;
    }
    else
        a_coding.vx = a_coding.vy = 0;
    a_coding.x = a_event.a;
    a_coding.y = a_event.b;
}

constexpr int32_t c_maxScreen = 1 << 15;
constexpr size_t c_maxPrefText = 1 << 20;
} // namespace

// The fields and their order must match the header branch in Parse. The version byte stays outside
// the block, so it can be tested before anything else is read.
std::string RunRecord::EncodeStart(const RunHeader& a_header)
{
    std::string payload;
    PutText(payload, a_header.rulesVersion);
    PutText(payload, a_header.build);
    PutText(payload, a_header.language);
    PutVarint(payload, static_cast<uint32_t>(a_header.screenWidth));
    PutVarint(payload, static_cast<uint32_t>(a_header.screenHeight));
    for (uint32_t word : a_header.random)
        PutU32(payload, word);
    std::string out = c_magic;
    out.push_back(static_cast<char>(c_formatVersion));
    return out + Block(payload);
}

std::string RunRecord::EncodeEvents(const std::vector<RunEvent>& a_events, RunCoding& a_coding)
{
    std::string payload;
    for (const RunEvent& e : a_events)
    {
        // Events come in frame order; the delta and the coded kind share the first byte.
        const auto delta = static_cast<uint64_t>(e.frame >= a_coding.frame ? e.frame - a_coding.frame : 0);
        // Adds the delta that was written, not the event's own frame, so an event with an earlier
        // frame lands in the current one for both sides.
        a_coding.frame += static_cast<int64_t>(delta);
        // Deltas up to 7 fit in one byte with the code: a small move one frame later is (1 << 4) |
        // 12 = 0x1C.
        auto head = [&](uint64_t a_code) { PutVarint(payload, (delta << 4) | a_code); };
        const bool here = e.a == a_coding.x && e.b == a_coding.y;
        if (e.kind == RunEvent::eMove)
        {
            // The step is predicted to repeat. For x going 100, 110, 121 the last step was 10 and
            // the new one is 11, so only 1 is stored.
            const int64_t dx = e.a - a_coding.x - a_coding.vx, dy = e.b - a_coding.y - a_coding.vy;
            if (dx >= -8 && dx < 8 && dy >= -8 && dy < 8)
            {
                head(c_codeSmallMove);
                // Each half is shifted from -8..7 to 0..15: dx = 1, dy = -2 gives 9 and 6, the
                // byte 0x96.
                payload.push_back(static_cast<char>(((dx + 8) << 4) | (dy + 8)));
            }
            else
            {
                head(RunEvent::eMove);
                PutSigned(payload, dx);
                PutSigned(payload, dy);
            }
        }
        else if (e.kind == RunEvent::eRelease && here)
            head(c_codeReleaseHere);
        else if (e.kind == RunEvent::eSecondaryRelease && here)
            head(c_codeSecondaryReleaseHere);
        else
        {
            head(e.kind);
            // A stored value keeps a and its text but not b, and an end event keeps only its text;
            // the dropped numbers read back as 0.
            if (e.kind == RunEvent::ePref)
            {
                PutSigned(payload, e.a);
                PutText(payload, e.text);
            }
            else if (e.kind == RunEvent::eEnd)
                PutText(payload, e.text);
            else
            {
                PutSigned(payload, e.a);
                PutSigned(payload, e.b);
            }
        }
        Advance(a_coding, e);
    }
    // No events give no block at all, which lets a caller skip the write.
    return payload.empty() ? std::string() : Block(payload);
}

std::string RunRecord::Encode() const
{
    RunCoding coding;
    return EncodeStart(header) + EncodeEvents(events, coding);
}

std::optional<RunRecord> RunRecord::Parse(const std::string& a_bytes, std::string& a_error)
{
    const size_t magicLength = std::strlen(c_magic);
    if (a_bytes.size() < magicLength + 1 || a_bytes.compare(0, magicLength, c_magic) != 0)
    {
        a_error = "not a run record";
        return std::nullopt;
    }
    if (static_cast<uint8_t>(a_bytes[magicLength]) != c_formatVersion)
    {
        a_error = "a run record of format " + std::to_string(static_cast<uint8_t>(a_bytes[magicLength])) +
                  "; this build reads format " + std::to_string(c_formatVersion);
        return std::nullopt;
    }

    RunRecord record;
    size_t pos = magicLength + 1;
    int blockIndex = 0;
    RunCoding coding;
    while (pos < a_bytes.size())
    {
        const size_t left = a_bytes.size() - pos;
        uint32_t length = 0;
        // Reads only the length bytes that exist; with fewer than four the value is partial and is
        // not judged below.
        for (int i = 0; i < 4 && static_cast<size_t>(i) < left; ++i)
            length |= static_cast<uint32_t>(static_cast<uint8_t>(a_bytes[pos + i])) << (8 * i);
        // Tested before the torn tail, or a damaged length would look like a block cut short and
        // the rest of the record would be dropped without an error.
        if (left >= 4 && length > c_maxBlock)
        {
            a_error =
                "damaged run record (block " + std::to_string(blockIndex) + " has an impossible length)";
            return std::nullopt;
        }
        // left < 8 comes first, because left - 8 would wrap otherwise.
        if (left < 8 || left - 8 < length)
        {
            // A torn tail: the game stopped while writing it. The header itself must be whole.
            if (blockIndex == 0) break;
            record.truncated = true;
            break;
        }
        const std::string payload = a_bytes.substr(pos + 8, length);
        if (Check(payload) != a_bytes.substr(pos + 4, 4))
        {
            a_error = "damaged run record (block " + std::to_string(blockIndex) + " fails its check value)";
            return std::nullopt;
        }
        pos += 8 + length;
        Reader in(payload);
        bool ok = true;
        if (blockIndex == 0)
        {
            RunHeader& h = record.header;
            ok = in.Text(h.rulesVersion) && in.Text(h.build) && in.Text(h.language) &&
                 in.Int(h.screenWidth, 1, c_maxScreen) && in.Int(h.screenHeight, 1, c_maxScreen);
            for (uint32_t& word : h.random)
                ok = ok && in.U32(word);
            // Leftover bytes count as damage too.
            ok = ok && in.Done();
        }
        else
            while (ok && !in.Done())
            {
                uint64_t head = 0;
                // The bounds on the delta here and on the frame below keep the 64-bit sum from
                // overflowing.
                ok = in.Varint(head) && (head & 15) < c_codeCount && (head >> 4) < (1ull << 40);
                if (!ok) break;
                const uint64_t code = head & 15;
                coding.frame += static_cast<int64_t>(head >> 4);
                ok = coding.frame < (1ll << 50); // years of frames: damage, not a campaign
                if (!ok) break;
                RunEvent e;
                e.frame = coding.frame;
                int64_t a = 0, b = 0;
                if (code == c_codeReleaseHere || code == c_codeSecondaryReleaseHere)
                {
                    e.kind = code == c_codeReleaseHere ? RunEvent::eRelease : RunEvent::eSecondaryRelease;
                    a = coding.x;
                    b = coding.y;
                }
                else if (code == c_codeSmallMove || code == RunEvent::eMove)
                {
                    e.kind = RunEvent::eMove;
                    int64_t dx = 0, dy = 0;
                    if (code == c_codeSmallMove)
                    {
                        uint32_t packed = 0;
                        ok = in.Byte(packed);
                        dx = static_cast<int64_t>(packed >> 4) - 8;
                        dy = static_cast<int64_t>(packed & 15) - 8;
                    }
                    else
                        ok = in.Signed(dx) && in.Signed(dy) && dx > -(1ll << 31) && dx < (1ll << 31) &&
                             dy > -(1ll << 31) && dy < (1ll << 31);
                    // With both differences under 2^31 and the last point already checked, these
                    // sums stay far inside 64 bits.
                    if (ok)
                    {
                        a = coding.x + coding.vx + dx;
                        b = coding.y + coding.vy + dy;
                    }
                }
                else
                {
                    // Codes 10 to 12 were handled above and larger ones refused, so the code is a
                    // real kind here.
                    e.kind = static_cast<RunEvent::Kind>(code);
                    if (e.kind == RunEvent::ePref)
                        ok = in.Signed(a) && in.Text(e.text) && e.text.size() <= c_maxPrefText;
                    else if (e.kind == RunEvent::eEnd)
                        ok = in.Text(e.text);
                    else
                        ok = in.Signed(a) && in.Signed(b);
                }
                // The limits also make the casts to 32 bits below lossless.
                const int64_t limit = e.kind == RunEvent::eScreen ? c_maxScreen : (1ll << 30);
                ok = ok && a >= -limit && a <= limit && b >= -limit && b <= limit;
                if (e.kind == RunEvent::eScreen) ok = ok && a > 0 && b > 0;
                if (!ok) break;
                e.a = static_cast<int32_t>(a);
                e.b = static_cast<int32_t>(b);
                Advance(coding, e);
                record.events.push_back(std::move(e));
            }
        // One unreadable event refuses the whole record; events read before it are not returned.
        if (!ok)
        {
            a_error = "damaged run record (block " + std::to_string(blockIndex) + " cannot be read)";
            return std::nullopt;
        }
        ++blockIndex;
    }
    // Reached for a file that ends after the version byte or inside its header block.
    if (blockIndex == 0)
    {
        a_error = "damaged run record (no header)";
        return std::nullopt;
    }
    return record;
}

// The first one in order. The pointer goes into events, so it is good only while that vector is
// unchanged.
const RunEvent* RunRecord::FindCampaign() const
{
    for (const RunEvent& e : events)
        if (e.kind == RunEvent::eCampaign) return &e;
    return nullptr;
}

const RunEvent* RunRecord::FindEnd() const
{
    for (const RunEvent& e : events)
        if (e.kind == RunEvent::eEnd) return &e;
    return nullptr;
}
