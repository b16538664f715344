/*
 * Turns a slot's stored value into a text that can be copied, and back. Make lays out one slot
 * byte, the check bytes and the packed value, encodes them and puts the mark in front; Read undoes
 * those steps in reverse and sorts each failure into a refusal reason. Both directions share the
 * byte layout, the alphabet and the token format, so a change to one side needs the same change on
 * the other.
 */
#include "persistence/SlotCode.h"

#include <algorithm>
#include <cstdint>

#include "persistence/SaveGameCodec.h"

namespace
{
// LZ77 with a 4096-byte window: a flag byte announces eight tokens, each a literal byte (bit 0) or a
// match of 3 to 18 bytes (bit 1) written as 12 bits of distance - 1 and 4 bits of length - 3.
constexpr std::size_t c_window = 4096;
// A match token takes two bytes, so a run of three is the shortest that saves space.
constexpr std::size_t c_minMatch = 3;
// Length - 3 has to fit four bits: 3 + 15 = 18.
constexpr std::size_t c_maxMatch = 18;
constexpr std::size_t c_checkBytes = 4;

constexpr const char* c_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Older bits are never cleared from the accumulator; they drift off the top, and only the lowest
// count bits, at most 12, still matter.
std::string Base64(const std::string& a_bytes)
{
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : a_bytes)
    {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        count += 8;
        while (count >= 6)
        {
            count -= 6;
            out += c_alphabet[(bits >> count) & 63];
        }
    }
    // A tail of two or four bits is moved up to fill one last character, with no '=' after it: the
    // single byte 0x41 gives "QQ".
    if (count > 0) out += c_alphabet[(bits << (6 - count)) & 63];
    return out;
}

std::optional<std::string> FromBase64(const std::string& a_text)
{
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : a_text)
    {
        const char* at = std::find(c_alphabet, c_alphabet + 64, c);
        if (at == c_alphabet + 64) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(at - c_alphabet);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xff);
        }
    }
    // Fewer than eight bits left over are the encoder's fill and are dropped.
    return out;
}

std::string CheckBytes(int a_slot, const std::string& a_stored)
{
    // The slot number joins the mark in the first argument ("SKM1-3" for slot 3), tying the check
    // to the slot as well as to the value.
    const std::string hex = SaveGameCodec::CheckValue(SlotCode::c_mark + std::to_string(a_slot), a_stored);
    std::string out;
    // Two hex digits make one byte, so the first eight digits are used; stoi throws on a pair
    // without a hex digit.
    for (std::size_t i = 0; i + 1 < hex.size() && out.size() < c_checkBytes; i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}
} // namespace

std::string SlotCode::Pack(const std::string& a_text)
{
    std::string out;
    std::size_t flagAt = 0;
    // Starts as a full group, so the first token opens a flag byte; empty input packs to nothing.
    int tokens = 8;
    for (std::size_t pos = 0; pos < a_text.size();)
    {
        if (tokens == 8)
        {
            // Kept as an index because appending can move the string's buffer.
            flagAt = out.size();
            out += '\0';
            tokens = 0;
        }
        // Longest earlier match, nearest first; a few thousand bytes make brute force cheap enough.
        std::size_t bestLen = 0, bestDist = 0;
        const std::size_t limit = std::min(c_maxMatch, a_text.size() - pos);
        for (std::size_t dist = 1; dist <= std::min(c_window, pos) && bestLen < limit; ++dist)
        {
            std::size_t len = 0;
            // The source may run on into the bytes being matched, so the distance can be smaller
            // than the length: "aaaaaa" becomes a literal 'a' and a match of distance 1 and length
            // 5, in hex 02 61 00 02.
            while (len < limit && a_text[pos - dist + len] == a_text[pos + len])
                ++len;
            if (len > bestLen)
            {
                bestLen = len;
                bestDist = dist;
            }
        }
        if (bestLen >= c_minMatch)
        {
            out[flagAt] = static_cast<char>(out[flagAt] | (1 << tokens));
            const unsigned word = static_cast<unsigned>(((bestDist - 1) << 4) | (bestLen - c_minMatch));
            out += static_cast<char>(word >> 8);
            out += static_cast<char>(word & 0xff);
            pos += bestLen;
        }
        else
            out += a_text[pos++];
        ++tokens;
    }
    return out;
}

std::optional<std::string> SlotCode::Unpack(const std::string& a_packed, std::size_t a_maxSize)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < a_packed.size())
    {
        const auto flags = static_cast<unsigned char>(a_packed[pos++]);
        // The last group may hold fewer than eight tokens, so the end of the input ends it too.
        for (int bit = 0; bit < 8 && pos < a_packed.size(); ++bit)
        {
            if (flags & (1 << bit))
            {
                if (pos + 2 > a_packed.size()) return std::nullopt;
                const unsigned word = (static_cast<unsigned char>(a_packed[pos]) << 8) |
                                      static_cast<unsigned char>(a_packed[pos + 1]);
                pos += 2;
                const std::size_t dist = (word >> 4) + 1, len = (word & 15) + c_minMatch;
                // Checked before copying: a distance must not reach back past the start of the
                // output, nor the result outgrow the limit.
                if (dist > out.size() || out.size() + len > a_maxSize) return std::nullopt;
                // Goes byte by byte because an overlapping match reads bytes this same loop has
                // just appended.
                for (std::size_t i = 0; i < len; ++i)
                    out += out[out.size() - dist];
            }
            else
            {
                if (out.size() + 1 > a_maxSize) return std::nullopt;
                out += a_packed[pos++];
            }
        }
    }
    return out;
}

std::string SlotCode::Make(int a_slot, const std::string& a_stored)
{
    // a_slot must be 0 to 255: the check covers the full number, but Read recomputes it from this
    // one byte.
    std::string bytes(1, static_cast<char>(a_slot & 0xff));
    bytes += CheckBytes(a_slot, a_stored);
    bytes += Pack(a_stored);
    return c_mark + Base64(bytes);
}

std::optional<SlotCodeContent> SlotCode::Read(const std::string& a_code, const std::string& a_checkPrefix,
                                              eImportRefusal* a_refusal)
{
    auto refuse = [a_refusal](eImportRefusal a_why) -> std::optional<SlotCodeContent>
    {
        if (a_refusal) *a_refusal = a_why;
        return std::nullopt;
    };
    if (a_refusal) *a_refusal = eImportRefusal::eNone;
    std::string text;
    for (const char c : a_code)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') text += c;
    const std::string mark = c_mark;
    // Text shorter than the mark compares unequal here, so the substr below cannot start past the
    // end.
    if (text.compare(0, mark.size(), mark) != 0)
    {
        // A code from a later version of the game carries a later mark.
        const bool later = text.size() > 4 && text.compare(0, 3, "SKM") == 0 && text[4] == '-' &&
                           text[3] > '1' && text[3] <= '9';
        return refuse(later ? eImportRefusal::eNewer : eImportRefusal::eForeign);
    }
    const std::optional<std::string> bytes = FromBase64(text.substr(mark.size()));
    if (!bytes || bytes->size() < 1 + c_checkBytes) return refuse(eImportRefusal::eDamaged);
    // Going through unsigned char keeps slots 128 to 255 from turning negative.
    const int slot = static_cast<unsigned char>((*bytes)[0]);
    const std::optional<std::string> stored = Unpack(bytes->substr(1 + c_checkBytes), c_maxStored);
    if (!stored || CheckBytes(slot, *stored) != bytes->substr(1, c_checkBytes))
        return refuse(eImportRefusal::eDamaged);
    // The code arrived intact; now the stored value must pass the save codec's own reading.
    if (!SaveGameCodec::Read(*stored, a_checkPrefix)) return refuse(eImportRefusal::eBadSlot);
    return SlotCodeContent{slot, *stored};
}
