// The digest a posted run record is known by: one row per distinct record, whoever posts it.
#pragma once

#include <string>

class RecordDigest
{
public:
    // SHA-256 of a_bytes, 32 raw bytes.
    static std::string Of(const std::string& a_bytes);
};
