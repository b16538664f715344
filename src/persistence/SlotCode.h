// One save slot as a short text a player can copy on one device and paste on another: the slot's
// stored value packed with a small LZ77 coder, with the slot number and a check, written in the
// URL-safe base64 alphabet behind "SKM1-". The same coder runs in every build, so a code made on
// the desktop reads in the browser and back.
#pragma once

#include <optional>
#include <string>

#include "persistence/ExportCodec.h"

struct SlotCodeContent
{
    int m_slot = 0;
    std::string m_stored; // the slot's stored value, check value included
};

class SlotCode
{
public:
    static constexpr const char* c_mark = "SKM1-";
    static constexpr std::size_t c_maxStored = 1024 * 1024; // a packed code never unpacks beyond this

    static std::string Make(int a_slot, const std::string& a_stored);
    // Blanks and line breaks a mail or chat added are skipped. None when the text is no code
    // (eForeign), is cut short or altered (eDamaged), or holds a slot the load would reject (eBadSlot).
    static std::optional<SlotCodeContent> Read(const std::string& a_code, const std::string& a_checkPrefix,
                                               eImportRefusal* a_refusal = nullptr);

    // The packer on its own: a_packed back is a_text exactly, for any bytes.
    static std::string Pack(const std::string& a_text);
    static std::optional<std::string> Unpack(const std::string& a_packed, std::size_t a_maxSize);
};
