// A pending run taken for verification: its id and the record's bytes.
#pragma once

#include <cstdint>
#include <string>

struct RunJob
{
    std::int64_t m_id = 0;
    std::string m_record;
    int m_attempts = 0; // takings of this job so far, this one included (PostgreSQL only)
};
