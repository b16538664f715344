// A table of texts an import must turn away, each with the reason it must give; shared by the
// export file's and the campaign code's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/ExportCodec.h"

struct RefusalCase
{
    const char* what;
    std::string text;
    eImportRefusal why;
};

// a_read(text, &why) must give nothing, and say why.
template <class Read> void ExpectRefused(const std::vector<RefusalCase>& a_cases, Read a_read)
{
    for (const RefusalCase& c : a_cases)
    {
        eImportRefusal why = eImportRefusal::eNone;
        EXPECT_FALSE(a_read(c.text, &why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
}
