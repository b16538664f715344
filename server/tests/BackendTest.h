// Fixture of the tests that run once per storage backend: a fresh database each.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestDatabase.h"

class BackendTest : public ::testing::TestWithParam<eBackend>
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        m_db = TestDatabase::Create(GetParam(), whyNot);
        if (m_db) return;
        if (TestDatabase::IsRequired()) FAIL() << whyNot;
        GTEST_SKIP() << whyNot;
    }

    std::unique_ptr<TestDatabase> m_db;
};

// Test names read "Sqlite" and "Postgres".
inline std::string BackendName(const ::testing::TestParamInfo<eBackend>& a_info)
{
    return TestDatabase::NameOf(a_info.param);
}

#define SKIRMORA_FOR_EACH_BACKEND(a_suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Backends, a_suite, ::testing::Values(eBackend::eSqlite, eBackend::ePostgres),   \
                             BackendName)
