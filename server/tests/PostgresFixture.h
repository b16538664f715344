// Tests that need the PostgreSQL server the test run started: skipped without one, failed when
// the run says one is required.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestDatabase.h"

class PostgresFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        m_db = TestDatabase::Create(eBackend::ePostgres, whyNot);
        if (m_db) return;
        if (TestDatabase::IsRequired()) FAIL() << whyNot;
        GTEST_SKIP() << whyNot;
    }

    std::unique_ptr<TestDatabase> m_db;
};
